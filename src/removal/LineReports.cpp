#include "removal/LineReports.h"

#include <unistd.h>

#include <variant>

#include "charset/GlyphTable.h"
#include "posix/WriteAll.h"
#include "removal/RemovedRows.h"
#include "removal/TypedName.h"
#include "runtime/Diagnostic.h"
#include "runtime/Translation.h"

namespace mentry {
using namespace datafile;
namespace {

std::string closestNames(const std::vector<MonsterLine>& lines, const NoSuchName& none) {
    if (none.closest.empty()) return _("the file holds no monsters");
    std::string names;
    for (std::size_t i = 0; i < none.closest.size(); ++i) {
        const MonsterLine& line = lines[none.closest[i]];
        if (i > 0) names += ", ";
        names += fill(_("'%s' on line %s"),
                      {localeText(*monsterName(line)), std::to_string(line.number)});
    }
    return fill(_n("the closest name is %s", "the closest names are %s", none.closest.size()),
                {names});
}

void reportSeveral(const ReadLines& file, const SeveralNamed& several, const std::string& typed,
                   const LineCommandWords& words) {
    diagnose(file.name,
             fill(_("%s lines have the name '%s'; %s:"),
                  {std::to_string(several.indices.size()), typed, _(words.nothingDone.data())}));
    std::string lines;
    for (const std::size_t index : several.indices) {
        lines += file.name + ":" + std::to_string(file.lines[index].number) + ": " +
                 lineText(file.bytes, file.spans[index]) + "\n";
    }
    posix::writeAll(STDERR_FILENO, lines);
    diagnose(_(words.byNumber.data()));
}

// Says why when the request chooses no single line; false when it does.
bool reportUnchosen(const ReadLines& file, const LineChoice& choice, const RemovalRequest& request,
                    const LineCommandWords& words) {
    const char* nothingDone = _(words.nothingDone.data());
    if (const auto* none = std::get_if<NoSuchLine>(&choice)) {
        diagnose(file.name,
                 fill(_n("there is no line %s, the file has %s; %s",
                         "there is no line %s, the file has %s; %s", none->lines),
                      {std::to_string(request.line), std::to_string(none->lines), nothingDone}));
        return true;
    }
    if (const auto* none = std::get_if<NoSuchName>(&choice)) {
        diagnose(file.name, fill(_("no monster is named '%s'; %s; %s"),
                                 {*request.name, nothingDone, closestNames(file.lines, *none)}));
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
    diagnose("--dry-run", fill(_("%s was not changed"), {fileName}));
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
        diagnose(fill(_("the name '%s' holds '%s', which code page 437 has no letter for, so no "
                        "line has it; %s"),
                      {*request.name, *name.missing, _(words.nothingDone.data())}));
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
