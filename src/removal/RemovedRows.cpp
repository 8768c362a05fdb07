#include "removal/RemovedRows.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

#include "charset/GlyphTable.h"
#include "listing/ListTable.h"

namespace mentry {
namespace {

int terminalColumns() {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

}  // namespace

std::string rowsForStandardOutput(const std::vector<MonsterLine>& lines) {
    TableStyle style;
    const std::string codeset = host::environmentCodeset();
    style.glyphs = host::glyphsForCodeset(codeset);
    if (!host::isUtf8Codeset(codeset)) style.ellipsis = "~";
    if (::isatty(STDOUT_FILENO) == 1) style.width = terminalColumns();
    return monsterTable(lines, style);
}

std::string localeText(std::string_view cp437) {
    return terminalText(cp437, host::glyphsForCodeset(host::environmentCodeset()));
}

}  // namespace mentry
