#include "removal/LineReports.h"

#include <unistd.h>

#include <variant>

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

void reportSeveral(const ReadLines& file, const SeveralNamed& several, const std::string& typed,
                   const LineCommandWords& words) {
    diagnose(file.name, std::to_string(several.indices.size()) + " lines have the name " +
                            quotedTyped(typed) + "; " + std::string(words.nothingDone) + ":");
    std::string lines;
    for (const std::size_t index : several.indices) {
        lines += file.name + ":" + std::to_string(file.lines[index].number) + ": " +
                 lineText(file.bytes, file.spans[index]) + "\n";
    }
    posix::writeAll(STDERR_FILENO, lines);
    diagnose(words.byNumber);
}

// Says why when the request chooses no single line; false when it does.
bool reportUnchosen(const ReadLines& file, const LineChoice& choice, const RemovalRequest& request,
                    const LineCommandWords& words) {
    const std::string nothingDone(words.nothingDone);
    if (const auto* none = std::get_if<NoSuchLine>(&choice)) {
        diagnose(file.name, "there is no line " + std::to_string(request.line) + ", the file has " +
                                std::to_string(none->lines) + "; " + nothingDone);
        return true;
    }
    if (const auto* none = std::get_if<NoSuchName>(&choice)) {
        diagnose(file.name, "no monster is named " + quotedTyped(*request.name) + "; " +
                                nothingDone + "; " + closestNames(file.lines, *none));
        return true;
    }
    if (const auto* several = std::get_if<SeveralNamed>(&choice)) {
        reportSeveral(file, *several, *request.name, words);
        return true;
    }
    return false;
}

}  // namespace

std::string quoted(const std::string& text) {
    return "'" + text + "'";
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

ReadLines readLines(const std::string& name, const std::string& bytes) {
    ReadLines file{name, bytes, readMonsterLines(bytes), {}};
    file.spans = lineSpans(file.lines, bytes.size());
    return file;
}

std::optional<std::string> requestedName(const RemovalRequest& request,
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

std::optional<std::size_t> chooseLine(const ReadLines& file, const RemovalRequest& request,
                                      const std::string& cp437Name, const LineCommandWords& words) {
    const LineChoice choice =
        request.name ? lineNamed(file.lines, cp437Name) : lineNumbered(file.lines, request.line);
    if (reportUnchosen(file, choice, request, words)) return std::nullopt;
    return std::get<ChosenLine>(choice).index;
}

}  // namespace mentry
