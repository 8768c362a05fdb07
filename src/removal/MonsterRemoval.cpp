#include "removal/MonsterRemoval.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "charset/GlyphTable.h"
#include "datafile/DataFileReplacement.h"
#include "datafile/MonsterLines.h"
#include "posix/WriteAll.h"
#include "removal/LineChoice.h"
#include "removal/RemovedRows.h"
#include "removal/TypedName.h"
#include "runtime/Diagnostic.h"

namespace mentry {
using namespace datafile;
namespace {

constexpr std::string_view kNothingRemoved = "; nothing was removed";
// What is gathered for standard error before it is written.
constexpr std::size_t kReportPiece = 64 * 1024;

ExitStatus refuse(std::string_view subject, const std::string& reason) {
    diagnose(subject, reason);
    return exitcode::Failed;
}

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

ExitStatus unreadable(const DataFileReplacement& file) {
    return refuse(file.name(), std::strerror(errno) + std::string(kNothingRemoved));
}

std::string closestNames(const ClosestNames& ranked) {
    const auto& closest = ranked.closest();
    if (closest.empty()) return "the file holds no monsters";
    std::string text = closest.size() == 1 ? "the closest name is " : "the closest names are ";
    for (std::size_t i = 0; i < closest.size(); ++i) {
        if (i > 0) text += ", ";
        text +=
            quoted(localeText(closest[i].cp437)) + " on line " + std::to_string(closest[i].number);
    }
    return text;
}

// The names are ranked with the lock given back: a dialogue waiting to write need not wait.
ExitStatus reportNoSuchName(DataFileReplacement& file, const std::string& typed,
                            const std::string& cp437) {
    file.unlock();
    ClosestNames ranked(cp437);
    if (!file.forEachLine(LineCheck::FieldsOnly,
                          [&](const MonsterLine& line, const LineBytes&) { ranked.see(line); }))
        return unreadable(file);
    return refuse(file.name(), "no monster is named " + quoted(typed) +
                                   std::string(kNothingRemoved) + "; " + closestNames(ranked));
}

ExitStatus reportSeveral(DataFileReplacement& file, const LineSearch& search,
                         const std::string& typed) {
    file.unlock();
    diagnose(file.name(), std::to_string(search.matches()) + " lines have the name " +
                              quoted(typed) + std::string(kNothingRemoved) + ":");
    std::string lines;
    const bool read = file.forEachLine(
        LineCheck::FieldsOnly, [&](const MonsterLine& line, const LineBytes& bytes) {
            if (!search.holds(line)) return;
            const KeptLine kept(line.number, bytes);
            lines += file.name() + ":" + std::to_string(line.number) + ": " +
                     localeText(kept.text()) + "\n";
            if (lines.size() >= kReportPiece)
                posix::writeAll(STDERR_FILENO, std::exchange(lines, {}));
        });
    posix::writeAll(STDERR_FILENO, lines);
    if (!read) return unreadable(file);
    diagnose("remove one of them with --remove-line LINE");
    return exitcode::Failed;
}

}  // namespace

ExitStatus MonsterRemoval::removeMonster(const RemovalRequest& request) {
    TypedName name;
    if (request.name) {
        name = typedNameInCp437(*request.name, charset::environmentCodeset());
        if (name.missing) {
            diagnose("the name " + quoted(*request.name) + " holds " + quoted(*name.missing) +
                     ", which code page 437 has no letter for, so no line has it" +
                     std::string(kNothingRemoved));
            return exitcode::Failed;
        }
    }
    DataFileReplacement file;
    if (const auto refusal = file.open())
        return refuse(file.name(), refusal->reason + std::string(kNothingRemoved));

    LineSearch search(request.name ? std::optional(name.cp437) : std::nullopt, request.line);
    if (!file.forEachLineBytes([&](std::size_t number, const LineBytes& bytes) {
            search.see(number, bytes, file.end());
        }))
        return unreadable(file);
    if (search.matches() == 0 && !request.name)
        return refuse(file.name(), "there is no line " + std::to_string(request.line) +
                                       ", the file has " + std::to_string(search.lines()) +
                                       std::string(kNothingRemoved));
    if (search.matches() == 0) return reportNoSuchName(file, *request.name, name.cp437);
    if (search.matches() > 1) return reportSeveral(file, search, *request.name);

    if (const auto refusal = file.prepare())
        return refuse(file.name(), refusal->reason + std::string(kNothingRemoved));
    if (!request.dryRun) {
        if (const auto refusal = file.replace(search.chosen().range(), {}))
            return refuse(file.name(), refusal->reason + std::string(kNothingRemoved));
    }
    for (const std::string& warning : file.warnings())
        diagnose(file.name(), warning);
    posix::writeAll(STDOUT_FILENO, rowsForStandardOutput({search.chosen().line(file.end())}));
    if (request.dryRun) diagnose("--dry-run", file.name() + " was not changed");
    return exitcode::Completed;
}

}  // namespace mentry
