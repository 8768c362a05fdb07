#include "removal/MonsterRemoval.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <variant>

#include "charset/GlyphTable.h"
#include "datafile/DataFileReplacement.h"
#include "datafile/MonsterLines.h"
#include "posix/WriteAll.h"
#include "removal/LineChoice.h"
#include "removal/RemovedRows.h"
#include "removal/TypedName.h"
#include "runtime/Diagnostic.h"
#include "runtime/Translation.h"

namespace mentry {
using namespace datafile;
namespace {

ExitStatus refuse(std::string_view subject, const std::string& reason) {
    diagnose(subject, reason);
    return exitcode::Failed;
}

std::string lineText(std::string_view file, const LineSpan& span) {
    std::string_view text = file.substr(span.begin, span.end - span.begin);
    if (text.ends_with('\n')) text.remove_suffix(1);
    if (text.ends_with('\r')) text.remove_suffix(1);
    return localeText(text);
}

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

// The file as read under the lock, line by line as --list numbers it.
struct ReadLines {
    const std::string& name;
    const std::string& bytes;
    std::vector<MonsterLine> lines;
    std::vector<LineSpan> spans;
};

void reportSeveral(const ReadLines& file, const SeveralNamed& several, const std::string& typed) {
    diagnose(file.name, fill(_("%s lines have the name '%s'; nothing was removed:"),
                             {std::to_string(several.indices.size()), typed}));
    std::string lines;
    for (const std::size_t index : several.indices) {
        lines += file.name + ":" + std::to_string(file.lines[index].number) + ": " +
                 lineText(file.bytes, file.spans[index]) + "\n";
    }
    posix::writeAll(STDERR_FILENO, lines);
    diagnose(_("remove one of them with --remove-line LINE"));
}

// Says why when the request chooses no single line; false when it does.
bool reportUnchosen(const ReadLines& file, const LineChoice& choice,
                    const RemovalRequest& request) {
    if (const auto* none = std::get_if<NoSuchLine>(&choice)) {
        diagnose(file.name,
                 fill(_n("there is no line %s, the file has %s; nothing was removed",
                         "there is no line %s, the file has %s; nothing was removed", none->lines),
                      {std::to_string(request.line), std::to_string(none->lines)}));
        return true;
    }
    if (const auto* none = std::get_if<NoSuchName>(&choice)) {
        diagnose(file.name, fill(_("no monster is named '%s'; nothing was removed; %s"),
                                 {*request.name, closestNames(file.lines, *none)}));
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
            diagnose(fill(_("the name '%s' holds '%s', which code page 437 has no letter for, so "
                            "no line has it; nothing was removed"),
                          {*request.name, *name.missing}));
            return exitcode::Failed;
        }
    }
    DataFileReplacement file;
    if (const auto refusal = file.open())
        return refuse(file.name(), fill(_("%s; nothing was removed"), {refusal->reason}));

    ReadLines contents{file.name(), file.bytes(), readMonsterLines(file.bytes()), {}};
    contents.spans = lineSpans(contents.lines, file.bytes().size());
    const LineChoice choice = request.name ? lineNamed(contents.lines, name.cp437)
                                           : lineNumbered(contents.lines, request.line);
    if (reportUnchosen(contents, choice, request)) return exitcode::Failed;

    const std::size_t index = std::get<ChosenLine>(choice).index;
    if (const auto refusal = file.checkReplaceable())
        return refuse(file.name(), fill(_("%s; nothing was removed"), {refusal->reason}));
    if (!request.dryRun) {
        const LineSpan span = contents.spans[index];
        const std::string& old = file.bytes();
        const std::string kept = old.substr(0, span.begin) + old.substr(span.end);
        if (const auto refusal = file.replaceWith(kept))
            return refuse(file.name(), refusal->reason);
    }
    posix::writeAll(STDOUT_FILENO, rowsForStandardOutput({contents.lines[index]}));
    if (request.dryRun) {
        diagnose("--dry-run", fill(_("%s was not changed"), {file.name()}));
    } else {
        diagnose(fill(_("the previous file is kept as %s"), {file.backupName()}));
    }
    return exitcode::Completed;
}

}  // namespace mentry
