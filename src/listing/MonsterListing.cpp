#include "listing/MonsterListing.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "datafile/DataFile.h"
#include "datafile/MonsterLines.h"
#include "listing/MonsterTable.h"
#include "listing/PieceWriter.h"
#include "runtime/Diagnostic.h"
#include "runtime/Translation.h"
#include "terminal/TerminalKind.h"

namespace mentry::listing {

using runtime::_;
using runtime::diagnose;
using runtime::fill;

using namespace datafile;
namespace {

int terminalColumns() {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    if (const char* columns = std::getenv("COLUMNS")) {
        const int value = std::atoi(columns);
        if (value > 0) return value;
    }
    return 80;
}

}  // namespace

TableStyle styleForStandardOutput() {
    TableStyle style;
    const std::string codeset = charset::environmentCodeset();
    style.glyphs = charset::glyphsForCodeset(codeset);
    if (!charset::isUtf8Codeset(codeset)) {
        style.ellipsis = "~";
        style.hiddenMark = ">";
    }
    if (::isatty(STDOUT_FILENO) == 1) {
        style.width = terminalColumns();
        if (!terminal::environmentShowsPlainText())
            style.colours = terminal::environmentColourForm();
    }
    return style;
}

namespace {

// Said once, after the table, when the terminal is too narrow for all of its columns; broken
// into lines of the terminal's width, so that the terminal itself breaks no word.
std::string hiddenColumnsNote(const MonsterTable& table, const TableStyle& style) {
    std::string names;
    for (std::string_view heading : table.hiddenColumns())
        names += (names.empty() ? "" : ", ") + std::string(heading);
    const std::string note =
        std::string(runtime::kProgramName) + ": " +
        fill(_("the terminal's %s columns hide %s (rows end in %s)"),
             {std::to_string(style.width.value_or(0)), names, style.hiddenMark});
    return wrappedText(note, style.width.value_or(0));
}

// The table on standard output: every line measured, then each row written as it is made and
// its line checked on the way. False when the file cannot be read; a table that cannot be
// written is said and makes status 1. `firstProblem`: the first line with something wrong.
bool writeTable(const DataFile& file, const TableStyle& style, runtime::ExitStatus& exitCode,
                std::optional<LinePlace>& firstProblem) {
    MonsterTable table(style);
    if (!file.forEachLine(LineCheck::FieldsOnly,
                          [&table](const MonsterLine& line) { table.measure(line); }))
        return false;
    table.arrange();
    PieceWriter out(STDOUT_FILENO);
    if (!table.empty()) table.appendHeading(out.text());
    const bool read = file.forEachLine(LineCheck::WithProblems, [&](const MonsterLine& line) {
        if (!firstProblem && !line.problems.empty())
            firstProblem = LinePlace{line.offset, line.number};
        if (out.failed()) return;
        table.appendRow(line, out.text());
        out.flushWhenFull();
    });
    out.flush();
    if (out.failed()) {
        diagnose(fill(_("write error: %s"), {std::strerror(out.error())}));
        exitCode = runtime::exitcode::Failed;
    }
    if (!table.hiddenColumns().empty())
        posix::writeAll(STDERR_FILENO, hiddenColumnsNote(table, style));
    if (read && table.empty()) diagnose(file.name(), _("the file holds no monsters"));
    return read;
}

// After the table, so that on a terminal the reports stand below it.
bool writeReports(const DataFile& file, LinePlace from, runtime::ExitStatus& exitCode) {
    exitCode = runtime::exitcode::Failed;
    PieceWriter err(STDERR_FILENO);
    const bool read = file.forEachLine(
        LineCheck::WithProblems,
        [&](const MonsterLine& line) {
            for (const std::string& problem : line.problems) {
                err.text() +=
                    file.name() + ":" + std::to_string(line.number) + ": " + problem + "\n";
            }
            err.flushWhenFull();
        },
        from);
    err.flush();
    return read;
}

runtime::ExitStatus listFile(const std::string* name) {
    auto opened = DataFile::open(name);
    if (const auto* failure = std::get_if<DataFileFailure>(&opened)) {
        diagnose(failure->name, failure->reason);
        return runtime::exitcode::Failed;
    }
    const DataFile& file = std::get<DataFile>(opened);
    const TableStyle style = styleForStandardOutput();
    runtime::ExitStatus exitCode = runtime::exitcode::Completed;
    std::optional<LinePlace> firstProblem;
    const bool read = writeTable(file, style, exitCode, firstProblem) &&
                      (!firstProblem || writeReports(file, *firstProblem, exitCode));
    if (!read) {
        diagnose(file.name(), std::strerror(errno));
        return runtime::exitcode::Failed;
    }
    return exitCode;
}

// The listing is a run of its own beside the dialogue, without its error machinery: a memory
// failure is said and ends it with status 1, never in an abort. It cannot wait for an exception,
// whose own memory may be what is missing.
[[noreturn]] void outOfMemory() {
    diagnose(_("out of memory"));
    ::_exit(runtime::exitcode::Failed);
}

}  // namespace

runtime::ExitStatus MonsterListing::listMonsters(const std::string* file) {
    std::set_new_handler(outOfMemory);
    return listFile(file);
}

}  // namespace mentry::listing
