#pragma once
// The columns of an exported or imported file: one per field of the monster's line, in the
// line's order, each named as the reports name the field, with underscores for the blanks
// ("inflected_name", "maximum_hit_points").
#include <array>
#include <string>

#include "datafile/MonsterRecord.h"

namespace mentry::exchange {

std::string columnName(const datafile::MonsterField& field);
const std::array<std::string, datafile::kMonsterFieldCount>& columnNames();

}  // namespace mentry::exchange
