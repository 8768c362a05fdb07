#include "removal/LineReports.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "charset/GlyphTable.h"
#include "charset/ShownText.h"
#include "posix/WriteAll.h"
#include "removal/RemovedRows.h"
#include "removal/TypedName.h"
#include "runtime/Diagnostic.h"

namespace mentry {
using namespace datafile;
namespace {

// What the user typed, quoted, with no control character let through to the terminal.
std::string quotedTyped(const std::string& typed) {
    return quoted(charset::shownText(typed, charset::environmentCodeset()));
}

// What is gathered for standard error before it is written.
constexpr std::size_t kReportPiece = std::size_t{64} * 1024;

void reportUnreadable(const DataFileReplacement& file, const LineCommandWords& words) {
    diagnose(file.name(),
             std::strerror(errno) + std::string("; ") + std::string(words.nothingDone));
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
void reportNoSuchName(DataFileReplacement& file, const std::string& typed, const std::string& cp437,
                      const LineCommandWords& words) {
    file.unlock();
    ClosestNames ranked(cp437);
    if (!file.forEachLine(LineCheck::FieldsOnly,
                          [&](const MonsterLine& line, const LineBytes&) { ranked.see(line); })) {
        reportUnreadable(file, words);
        return;
    }
    diagnose(file.name(), "no monster is named " + quotedTyped(typed) + "; " +
                              std::string(words.nothingDone) + "; " + closestNames(ranked));
}

void reportSeveral(DataFileReplacement& file, const LineSearch& search, const std::string& typed,
                   const LineCommandWords& words) {
    file.unlock();
    diagnose(file.name(), std::to_string(search.matches()) + " lines have the name " +
                              quotedTyped(typed) + "; " + std::string(words.nothingDone) + ":");
    std::string lines;
    const bool read = file.forEachLine(
        LineCheck::FieldsOnly, [&](const MonsterLine& line, const LineBytes& bytes) {
            if (!search.holds(line)) return;
            lines += file.name() + ":" + std::to_string(line.number) + ": " +
                     localeText(KeptLine(line.number, bytes).text()) + "\n";
            if (lines.size() >= kReportPiece)
                posix::writeAll(STDERR_FILENO, std::exchange(lines, {}));
        });
    posix::writeAll(STDERR_FILENO, lines);
    if (!read) {
        reportUnreadable(file, words);
        return;
    }
    diagnose(words.byNumber);
}

}  // namespace

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

void reportWarnings(const std::string& fileName, const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings)
        diagnose(fileName, warning);
}

void reportDryRun(const std::string& fileName) {
    diagnose("--dry-run", fileName + " was not changed");
}

std::string lineText(std::string_view file, const LineSpan& span) {
    std::string_view text = file.substr(span.begin, span.end - span.begin);
    if (text.ends_with('\n')) text.remove_suffix(1);
    if (text.ends_with('\r')) text.remove_suffix(1);
    return localeText(text);
}

std::optional<std::string> requestedName(const LineRequest& request,
                                         const LineCommandWords& words) {
    if (!request.name) return std::string();
    const TypedName name = typedNameInCp437(*request.name, charset::environmentCodeset());
    if (name.missing) {
        diagnose("the name " + quotedTyped(*request.name) + " holds " + quotedTyped(*name.missing) +
                 ", which code page 437 has no letter for, so no line has it; " +
                 std::string(words.nothingDone));
        return std::nullopt;
    }
    return name.cp437;
}

std::optional<KeptLine> chooseLine(DataFileReplacement& file, const LineRequest& request,
                                   const std::string& cp437Name, const LineCommandWords& words) {
    LineSearch search(request.name ? std::optional(cp437Name) : std::nullopt, request.line);
    if (!file.forEachLineBytes([&](std::size_t number, const LineBytes& bytes) {
            search.see(number, bytes, file.end());
        })) {
        reportUnreadable(file, words);
        return std::nullopt;
    }
    if (search.matches() == 1) return search.chosen();
    if (!request.name) {
        diagnose(file.name(), "there is no line " + std::to_string(request.line) +
                                  ", the file has " + std::to_string(search.lines()) + "; " +
                                  std::string(words.nothingDone));
    } else if (search.matches() == 0) {
        reportNoSuchName(file, *request.name, cp437Name, words);
    } else {
        reportSeveral(file, search, *request.name, words);
    }
    return std::nullopt;
}

}  // namespace mentry
