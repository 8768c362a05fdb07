/*
 * Joins the listing's table and text routines to the locale's character set, so that removal
 * reports show lines in the listing's own form.
 */
#include "removal/RemovedRows.h"

#include "charset/GlyphTable.h"
#include "listing/MonsterListing.h"
#include "listing/MonsterTable.h"

namespace mentry::removal {
using namespace datafile;

std::string rowsForStandardOutput(const std::vector<MonsterLine>& lines) {
    return listing::monsterTable(lines, listing::styleForStandardOutput());
}

std::string localeText(std::string_view cp437) {
    return listing::terminalText(cp437, charset::glyphsForCodeset(charset::environmentCodeset()));
}

}  // namespace mentry::removal
