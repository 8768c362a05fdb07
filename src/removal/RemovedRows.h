#pragma once
// Lines of MONSTERS.DAT as --list shows them, for what a removal takes out: the table's heading
// and rows on standard output, and one line's text after "FILE:LINE: " in a report.
#include <string>
#include <string_view>
#include <vector>

#include "datafile/MonsterLines.h"

namespace mentry::removal {

// The heading and a row for each line, in the table's form for standard output.
std::string rowsForStandardOutput(const std::vector<datafile::MonsterLine>& lines);

// Code page 437 bytes in the character set of the locale, each byte as its glyph.
std::string localeText(std::string_view cp437);

}  // namespace mentry::removal
