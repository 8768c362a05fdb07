#include "removal/RemovedRows.h"

#include "charset/GlyphTable.h"
#include "listing/MonsterListing.h"
#include "listing/MonsterTable.h"

namespace mentry {
using namespace datafile;

std::string rowsForStandardOutput(const std::vector<MonsterLine>& lines) {
    return monsterTable(lines, styleForStandardOutput());
}

std::string localeText(std::string_view cp437) {
    return terminalText(cp437, charset::glyphsForCodeset(charset::environmentCodeset()));
}

}  // namespace mentry
