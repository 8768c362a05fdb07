/*
 * Sends the data file to standard output row by row and reports the lines that cannot go. The
 * header is written first; then forEachLine calls back for each line, which RowExporter adds to
 * the PieceWriter's text or which is reported and makes the status Failed. A line left out does
 * not stop those after it, and failures of reading and writing are looked at once the loop is
 * over.
 */
#include "exchange/MonsterExport.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "charset/GlyphTable.h"
#include "datafile/DataFile.h"
#include "exchange/RowExporter.h"
#include "listing/PieceWriter.h"
#include "posix/WriteAll.h"
#include "runtime/Diagnostic.h"
#include "runtime/Translation.h"

namespace mentry::exchange {

using runtime::_;
using runtime::diagnose;
using runtime::fill;

using namespace datafile;
namespace {

// Said as --list says it, so that one reading of its reports serves both; a problem is in the
// locale's character set already.
void report(const DataFile& file, const MonsterLine& line,
            const std::vector<std::string>& problems) {
    // One write for all the problems of a line.
    std::string reports;
    for (const std::string& problem : problems)
        reports += file.name() + ":" + std::to_string(line.number) + ": " + problem + "\n";
    posix::writeAll(STDERR_FILENO, reports);
}

}  // namespace

runtime::ExitStatus exportMonsters(ExchangeFormat format, const std::string* name) {
    auto opened = DataFile::open(name);
    if (const auto* failure = std::get_if<DataFileFailure>(&opened)) {
        diagnose(failure->name, failure->reason);
        return runtime::exitcode::Failed;
    }
    const DataFile& file = std::get<DataFile>(opened);
    RowExporter exporter(format, charset::environmentCodeset());
    runtime::ExitStatus status = runtime::exitcode::Completed;
    listing::PieceWriter out(STDOUT_FILENO);
    exporter.appendHeader(out.text());
    const bool read = file.forEachLine(LineCheck::WithProblems, [&](const MonsterLine& line) {
        // Passed over without a report, and the status stays as it is.
        if (!line.shown) return;
        if (line.problems.empty()) {
            // On a problem appendRow has cut its unfinished row off the text again, so the output
            // holds whole rows only.
            std::optional<std::string> problem = exporter.appendRow(out.text(), line);
            if (!problem) {
                out.flushWhenFull();
                return;
            }
            report(file, line, {std::move(*problem)});
        } else {
            report(file, line, line.problems);
        }
        status = runtime::exitcode::Failed;
    });
    // The rows still held go out even if reading broke off, and out.failed() below covers this
    // last piece too.
    out.flush();
    if (!read) {
        diagnose(file.name(), std::strerror(errno));
        return runtime::exitcode::Failed;
    }
    if (out.failed()) {
        diagnose(fill(_("write error: %s"), {std::strerror(out.error())}));
        return runtime::exitcode::Failed;
    }
    return status;
}

}  // namespace mentry::exchange
