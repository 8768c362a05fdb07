#include "listing/MonsterListing.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "listing/DataFileReader.h"
#include "listing/ListTable.h"
#include "listing/MonsterLines.h"
#include "terminal/TerminalKind.h"

namespace mentry {
namespace {

constexpr std::string_view kProgram = "monster-entry";

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

int terminalColumns() {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    if (const char* columns = std::getenv("COLUMNS")) {
        const int value = std::atoi(columns);
        if (value > 0) return value;
    }
    return 80;
}

TableStyle styleForStandardOutput() {
    TableStyle style;
    const std::string codeset = host::environmentCodeset();
    style.glyphs = host::glyphsForCodeset(codeset);
    if (!host::isUtf8Codeset(codeset)) style.ellipsis = "~";
    if (::isatty(STDOUT_FILENO) == 1) {
        style.width = terminalColumns();
        if (!host::environmentShowsPlainText()) style.colours = host::environmentColourForm();
    }
    return style;
}

}  // namespace

int MonsterListing::listMonsters() {
    const auto read = readDataFile();
    if (const auto* failure = std::get_if<DataFileFailure>(&read)) {
        const std::string report =
            std::string(kProgram) + ": " + failure->name + ": " + failure->reason + "\n";
        writeAll(STDERR_FILENO, report);
        return 1;
    }
    const auto& file = std::get<DataFileContents>(read);
    const std::vector<MonsterLine> lines = readMonsterLines(file.bytes);
    const TableStyle style = styleForStandardOutput();

    int exitCode = 0;
    if (!writeAll(STDOUT_FILENO, monsterTable(lines, style))) {
        const std::string report =
            std::string(kProgram) + ": write error: " + std::strerror(errno) + "\n";
        writeAll(STDERR_FILENO, report);
        exitCode = 1;
    }
    // After the table, so that on a terminal the reports stand below it.
    std::string reports;
    for (const MonsterLine& line : lines) {
        for (const std::string& problem : line.problems) {
            reports += file.name + ":" + std::to_string(line.number) + ": " +
                       terminalText(problem, style.glyphs) + "\n";
        }
        if (!line.problems.empty()) exitCode = 1;
    }
    writeAll(STDERR_FILENO, reports);
    return exitCode;
}

}  // namespace mentry
