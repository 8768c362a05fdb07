/*
 * Finds the one line a request asks for and, when there is not exactly one, tells the user why.
 * requestedName first turns a typed name into code page 437 bytes; chooseLine then passes the
 * file's lines through a LineSearch and hands back the line kept there. A name with no match or
 * with several leads to a second pass over the file, made after the lock is given back, which
 * ranks near names or lists the matches. The small functions beside them word warnings, dry runs
 * and line text for display.
 */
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
#include "runtime/Translation.h"

namespace mentry::removal {

using runtime::_;
using runtime::_n;
using runtime::diagnose;
using runtime::fill;

using namespace datafile;
namespace {

// What the user typed, quoted, with no control character let through to the terminal.
// What the user typed, with no control character let through to the terminal.
std::string shownTyped(const std::string& typed) {
    return charset::shownText(typed, charset::environmentCodeset());
}

// What is gathered for standard error before it is written.
constexpr std::size_t kReportPiece = std::size_t{64} * 1024;

// The command's words are translated only here and in the other reports, and go in by data()
// without a length, so each must be zero-terminated.
void reportUnreadable(const DataFileReplacement& file, const LineCommandWords& words) {
    diagnose(file.name(), fill(_("%s; %s"), {std::strerror(errno), _(words.nothingDone.data())}));
}

std::string closestNames(const ClosestNames& ranked) {
    const auto& closest = ranked.closest();
    if (closest.empty()) return _("the file holds no monsters");
    std::string names;
    for (std::size_t i = 0; i < closest.size(); ++i) {
        if (i > 0) names += ", ";
        names += fill(_("'%s' on line %s"),
                      {localeText(closest[i].cp437), std::to_string(closest[i].number)});
    }
    return fill(_n("the closest name is %s", "the closest names are %s", closest.size()), {names});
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
    // Said only after the ranking, as the closest names are part of the same message; a failed
    // pass gives the read error instead.
    diagnose(file.name(),
             fill(_("no monster is named '%s'; %s; %s"),
                  {shownTyped(typed), _(words.nothingDone.data()), closestNames(ranked)}));
}

void reportSeveral(DataFileReplacement& file, const LineSearch& search, const std::string& typed,
                   const LineCommandWords& words) {
    file.unlock();
    // The count comes from the pass chooseLine made, the lines listed below from a new one.
    diagnose(file.name(), fill(_("%s lines have the name '%s'; %s:"),
                               {std::to_string(search.matches()), shownTyped(typed),
                                _(words.nothingDone.data())}));
    std::string lines;
    const bool read = file.forEachLine(
        LineCheck::FieldsOnly, [&](const MonsterLine& line, const LineBytes& bytes) {
            if (!search.holds(line)) return;
            // The KeptLine is a temporary and text() a view into it; both last to the end of this
            // statement, which is as long as localeText needs them.
            lines += file.name() + ":" + std::to_string(line.number) + ": " +
                     localeText(KeptLine(line.number, bytes).text()) + "\n";
            // Holds the memory for many matches to about one piece and a line: exchange empties
            // the buffer, and the old text lives until writeAll returns.
            if (lines.size() >= kReportPiece)
                posix::writeAll(STDERR_FILENO, std::exchange(lines, {}));
        });
    // The rest goes out even after a failed read, so the matches found so far are still listed.
    posix::writeAll(STDERR_FILENO, lines);
    if (!read) {
        reportUnreadable(file, words);
        return;
    }
    diagnose(_(words.byNumber.data()));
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
    diagnose("--dry-run", fill(_("%s was not changed"), {fileName}));
}

std::string lineText(std::string_view file, const LineSpan& span) {
    std::string_view text = file.substr(span.begin, span.end - span.begin);
    // The line feed has to go first: in "orc\r\n" the carriage return is the last byte only after
    // that.
    if (text.ends_with('\n')) text.remove_suffix(1);
    if (text.ends_with('\r')) text.remove_suffix(1);
    return localeText(text);
}

// Nothing means that the name was refused and the user has been told. A request by number still
// gets a string, which chooseLine leaves unused because it tests request.name itself.
std::optional<std::string> requestedName(const LineRequest& request,
                                         const LineCommandWords& words) {
    if (!request.name) return std::string();
    const TypedName name = typedNameInCp437(*request.name, charset::environmentCodeset());
    if (name.missing) {
        diagnose(fill(
            _("the name '%s' holds '%s', which code page 437 has no letter for, so no "
              "line has it; %s"),
            {shownTyped(*request.name), shownTyped(*name.missing), _(words.nothingDone.data())}));
        return std::nullopt;
    }
    return name.cp437;
}

// A chosen line comes back without the file being unlocked here. The two reports on a name do
// unlock it, so a caller given nothing cannot count on still having the lock.
std::optional<KeptLine> chooseLine(DataFileReplacement& file, const LineRequest& request,
                                   const std::string& cp437Name, const LineCommandWords& words) {
    LineSearch search(request.name ? std::optional(cp437Name) : std::nullopt, request.line);
    if (!file.forEachLineBytes([&](std::size_t number, const LineBytes& bytes) {
            search.see(number, bytes, file.end());
        })) {
        reportUnreadable(file, words);
        return std::nullopt;
    }
    // The kept line owns its bytes, so the copy returned outlives the search.
    if (search.matches() == 1) return search.chosen();
    if (!request.name) {
        diagnose(file.name(), fill(_n("there is no line %s, the file has %s; %s",
                                      "there is no line %s, the file has %s; %s", search.lines()),
                                   {std::to_string(request.line), std::to_string(search.lines()),
                                    _(words.nothingDone.data())}));
    } else if (search.matches() == 0) {
        reportNoSuchName(file, *request.name, cp437Name, words);
    } else {
        reportSeveral(file, search, *request.name, words);
    }
    return std::nullopt;
}

}  // namespace mentry::removal
