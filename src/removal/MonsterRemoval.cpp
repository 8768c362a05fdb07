#include "removal/MonsterRemoval.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <variant>

#include "charset/GlyphTable.h"
#include "listing/MonsterLines.h"
#include "posix/WriteAll.h"
#include "removal/DataFileReplacement.h"
#include "removal/LineChoice.h"
#include "removal/RemovedRows.h"
#include "removal/TypedName.h"

namespace mentry {
namespace {

constexpr std::string_view kProgram = "monster-entry: ";
constexpr std::string_view kNothingRemoved = "; nothing was removed";
// As long as a run of the dialogue waits for the lock before it reports another program's.
constexpr std::chrono::seconds kLockBound{10};

int refuse(const std::string& text) {
    posix::writeAll(STDERR_FILENO, std::string(kProgram) + text + "\n");
    return 1;
}

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

std::string lineText(std::string_view file, const LineSpan& span) {
    std::string_view text = file.substr(span.begin, span.end - span.begin);
    if (text.ends_with('\n')) text.remove_suffix(1);
    if (text.ends_with('\r')) text.remove_suffix(1);
    return localeText(text);
}

std::string closestNames(const std::vector<MonsterLine>& lines, const NoSuchName& none) {
    if (none.closest.empty()) return "the file holds no monsters";
    std::string text = none.closest.size() == 1 ? "the closest name is " : "the closest names are ";
    for (std::size_t i = 0; i < none.closest.size(); ++i) {
        const MonsterLine& line = lines[none.closest[i]];
        if (i > 0) text += ", ";
        text += quoted(localeText(*monsterName(line))) + " on line " + std::to_string(line.number);
    }
    return text;
}

// The file as read under the lock, line by line as --list numbers it.
struct ReadLines {
    const std::string& name;
    const std::string& bytes;
    std::vector<MonsterLine> lines;
    std::vector<LineSpan> spans;
};

std::string severalReport(const ReadLines& file, const SeveralNamed& several,
                          const std::string& typed) {
    std::string report = std::string(kProgram) + file.name + ": " +
                         std::to_string(several.indices.size()) + " lines have the name " +
                         quoted(typed) + std::string(kNothingRemoved) + ":\n";
    for (const std::size_t index : several.indices) {
        report += file.name + ":" + std::to_string(file.lines[index].number) + ": " +
                  lineText(file.bytes, file.spans[index]) + "\n";
    }
    return report + std::string(kProgram) + "remove one of them with --remove-line LINE\n";
}

// What to say when the request chooses no single line; nothing when it does.
std::string unchosenReport(const ReadLines& file, const LineChoice& choice,
                           const RemovalRequest& request) {
    const std::string start = std::string(kProgram) + file.name + ": ";
    if (const auto* none = std::get_if<NoSuchLine>(&choice)) {
        return start + "there is no line " + std::to_string(request.line) + ", the file has " +
               std::to_string(none->lines) + std::string(kNothingRemoved) + "\n";
    }
    if (const auto* none = std::get_if<NoSuchName>(&choice)) {
        return start + "no monster is named " + quoted(*request.name) +
               std::string(kNothingRemoved) + "; " + closestNames(file.lines, *none) + "\n";
    }
    if (const auto* several = std::get_if<SeveralNamed>(&choice))
        return severalReport(file, *several, *request.name);
    return {};
}

}  // namespace

int MonsterRemoval::removeMonster(const RemovalRequest& request) {
    TypedName name;
    if (request.name) {
        name = typedNameInCp437(*request.name, charset::environmentCodeset());
        if (name.missing) {
            return refuse("the name " + quoted(*request.name) + " holds " + quoted(*name.missing) +
                          ", which code page 437 has no letter for, so no line has it" +
                          std::string(kNothingRemoved));
        }
    }
    DataFileReplacement file(kLockBound);
    if (const auto refusal = file.open())
        return refuse(file.name() + ": " + refusal->reason + std::string(kNothingRemoved));

    ReadLines contents{file.name(), file.bytes(), readMonsterLines(file.bytes()), {}};
    contents.spans = lineSpans(contents.lines, file.bytes().size());
    const LineChoice choice = request.name ? lineNamed(contents.lines, name.cp437)
                                           : lineNumbered(contents.lines, request.line);
    if (const std::string report = unchosenReport(contents, choice, request); !report.empty()) {
        posix::writeAll(STDERR_FILENO, report);
        return 1;
    }

    const std::size_t index = std::get<ChosenLine>(choice).index;
    if (const auto refusal = file.checkReplaceable())
        return refuse(file.name() + ": " + refusal->reason + std::string(kNothingRemoved));
    if (!request.dryRun) {
        const LineSpan span = contents.spans[index];
        const std::string& old = file.bytes();
        const std::string kept = old.substr(0, span.begin) + old.substr(span.end);
        if (const auto refusal = file.replaceWith(kept))
            return refuse(file.name() + ": " + refusal->reason);
    }
    posix::writeAll(STDOUT_FILENO, rowsForStandardOutput({contents.lines[index]}));
    if (request.dryRun)
        posix::writeAll(STDERR_FILENO,
                        std::string(kProgram) + "--dry-run: " + file.name() + " was not changed\n");
    return 0;
}

}  // namespace mentry
