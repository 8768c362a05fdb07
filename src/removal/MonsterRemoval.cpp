#include "removal/MonsterRemoval.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <variant>

#include "charset/GlyphTable.h"
#include "charset/ShownText.h"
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

ExitStatus refuse(std::string_view subject, const std::string& reason) {
    diagnose(subject, reason);
    return exitcode::Failed;
}

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

// What the user typed, quoted, with no control character let through to the terminal.
std::string quotedTyped(const std::string& typed) {
    return quoted(charset::shownText(typed, charset::environmentCodeset()));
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

void reportSeveral(const ReadLines& file, const SeveralNamed& several, const std::string& typed) {
    diagnose(file.name, std::to_string(several.indices.size()) + " lines have the name " +
                            quotedTyped(typed) + std::string(kNothingRemoved) + ":");
    std::string lines;
    for (const std::size_t index : several.indices) {
        lines += file.name + ":" + std::to_string(file.lines[index].number) + ": " +
                 lineText(file.bytes, file.spans[index]) + "\n";
    }
    posix::writeAll(STDERR_FILENO, lines);
    diagnose("remove one of them with --remove-line LINE");
}

// Says why when the request chooses no single line; false when it does.
bool reportUnchosen(const ReadLines& file, const LineChoice& choice,
                    const RemovalRequest& request) {
    if (const auto* none = std::get_if<NoSuchLine>(&choice)) {
        diagnose(file.name, "there is no line " + std::to_string(request.line) + ", the file has " +
                                std::to_string(none->lines) + std::string(kNothingRemoved));
        return true;
    }
    if (const auto* none = std::get_if<NoSuchName>(&choice)) {
        diagnose(file.name, "no monster is named " + quotedTyped(*request.name) +
                                std::string(kNothingRemoved) + "; " +
                                closestNames(file.lines, *none));
        return true;
    }
    if (const auto* several = std::get_if<SeveralNamed>(&choice)) {
        reportSeveral(file, *several, *request.name);
        return true;
    }
    return false;
}

}  // namespace

ExitStatus MonsterRemoval::removeMonster(const RemovalRequest& request) {
    TypedName name;
    if (request.name) {
        name = typedNameInCp437(*request.name, charset::environmentCodeset());
        if (name.missing) {
            diagnose("the name " + quotedTyped(*request.name) + " holds " +
                     quotedTyped(*name.missing) +
                     ", which code page 437 has no letter for, so no line has it" +
                     std::string(kNothingRemoved));
            return exitcode::Failed;
        }
    }
    DataFileReplacement file;
    if (const auto refusal = file.open())
        return refuse(file.name(), refusal->reason + std::string(kNothingRemoved));

    ReadLines contents{file.name(), file.bytes(), readMonsterLines(file.bytes()), {}};
    contents.spans = lineSpans(contents.lines, file.bytes().size());
    const LineChoice choice = request.name ? lineNamed(contents.lines, name.cp437)
                                           : lineNumbered(contents.lines, request.line);
    if (reportUnchosen(contents, choice, request)) return exitcode::Failed;

    const std::size_t index = std::get<ChosenLine>(choice).index;
    if (const auto refusal = file.checkReplaceable())
        return refuse(file.name(), refusal->reason + std::string(kNothingRemoved));
    if (!request.dryRun) {
        const LineSpan span = contents.spans[index];
        const std::string& old = file.bytes();
        const std::string kept = old.substr(0, span.begin) + old.substr(span.end);
        if (const auto refusal = file.replaceWith(kept))
            return refuse(file.name(), refusal->reason);
    }
    posix::writeAll(STDOUT_FILENO, rowsForStandardOutput({contents.lines[index]}));
    if (request.dryRun) diagnose("--dry-run", file.name() + " was not changed");
    return exitcode::Completed;
}

}  // namespace mentry
