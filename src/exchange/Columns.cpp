/*
 * Derives the column names from the untranslated field description, so a field added there gets
 * its column without a change here.
 */
#include "exchange/Columns.h"

namespace mentry::exchange {

std::string columnName(const datafile::MonsterField& field) {
    std::string name(field.name);
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
}

const std::array<std::string, datafile::kMonsterFieldCount>& columnNames() {
    // Built once, at the first call; later calls return the same array.
    static const auto names = [] {
        std::array<std::string, datafile::kMonsterFieldCount> all;
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = columnName(datafile::kMonsterRecordFields[i]);
        return all;
    }();
    return names;
}

}  // namespace mentry::exchange
