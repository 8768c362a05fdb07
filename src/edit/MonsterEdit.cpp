/*
 * Carries one line edit through three calls that must come in order: chooseLine() before the
 * dialogue, putLine() with its answers, finish() once the terminal is given back. The first two
 * open the file separately, so the number, offset and bytes kept by the first are what the second
 * compares with before it writes. The old fields are views into the kept bytes, which must
 * therefore stay unchanged. putLine() prints nothing: its outcome, refusal and warnings wait in
 * members for finish().
 */
#include "edit/MonsterEdit.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "datafile/DataFileReplacement.h"
#include "datafile/MonsterLines.h"
#include "posix/WriteAll.h"
#include "removal/LineReports.h"
#include "removal/RemovedRows.h"
#include "runtime/Diagnostic.h"
#include "runtime/Translation.h"

namespace mentry::edit {

using runtime::_;
using runtime::diagnose;
using runtime::fill;
using runtime::N_;

using namespace datafile;
namespace {

// Both in English, and translated where they are said.
constexpr removal::LineCommandWords kEditWords{N_("nothing was changed"),
                                               N_("edit one of them with --edit-line LINE")};

std::string withNothingChanged(const std::string& reason) {
    return fill(_("%s; %s"), {reason, _(kEditWords.nothingDone.data())});
}

// A line's fields as --list reads them, numbered as it was.
MonsterLine lineRead(std::string_view bytes, std::size_t number) {
    MonsterLine line;
    line.number = number;
    // The reader wants the text up to its LF, so a line ending in CR LF loses one byte here and
    // keeps its CR. The fields returned are views of the caller's bytes.
    const bool ended = bytes.ends_with('\n');
    if (ended) bytes.remove_suffix(1);
    readMonsterLine(bytes, ended, FileEnd{}, LineCheck::FieldsOnly, line);
    return line;
}

}  // namespace

std::optional<runtime::ExitStatus> MonsterEdit::chooseLine() {
    const std::optional<std::string> name = removal::requestedName(request_, kEditWords);
    if (!name) return runtime::exitcode::Failed;
    DataFileReplacement file;
    if (const auto refusal = file.open()) {
        diagnose(file.name(), withNothingChanged(refusal->reason));
        return runtime::exitcode::Failed;
    }
    fileName_ = file.name();
    const std::optional<removal::KeptLine> chosen =
        removal::chooseLine(file, request_, *name, kEditWords);
    if (!chosen) return runtime::exitcode::Failed;
    const MonsterLine line = chosen->line(file.end());
    // A line longer than is held is none that the dialogue writes.
    if (!chosen->whole() || !holdsMonsterFields(line)) {
        const std::string number = std::to_string(line.number);
        diagnose(file.name(), fill(_("line %s is not a monster line (--list says why); %s; "
                                     "--remove-line %s takes it out"),
                                   {number, _(kEditWords.nothingDone.data()), number}));
        return runtime::exitcode::Failed;
    }
    // Found out now rather than after the dialogue: the answers would be typed for nothing.
    if (!request_.dryRun) {
        if (const auto refusal = file.checkReplaceable()) {
            diagnose(file.name(), withNothingChanged(refusal->reason));
            return runtime::exitcode::Failed;
        }
    }
    number_ = chosen->number();
    offset_ = chosen->range().begin;
    // Copied before the fields are read again: views into `chosen` would dangle after the return,
    // while these point into the member.
    oldLine_ = chosen->bytes();
    const MonsterLine old = lineRead(oldLine_, number_);
    for (std::size_t i = 0; i < kMonsterFieldCount; ++i)
        oldFields_[i] = old.fields()[i];
    return std::nullopt;
}

// What follows the fields: CR LF, LF alone after a hand edit, or nothing on an unfinished last
// line. The new line keeps it.
std::string MonsterEdit::lineEnd() const {
    // The last field is a view of oldLine_, so the pointer difference is where the fields stop: in
    // a line of 60 bytes ending in CR LF it is 58, and the last two are returned. Without a line
    // end it equals the size, and substr gives an empty text.
    const std::string_view last = oldFields_.back();
    const auto fieldsEnd = static_cast<std::size_t>(last.data() + last.size() - oldLine_.data());
    return oldLine_.substr(fieldsEnd);
}

monster::EditEnd MonsterEdit::refused(std::string reason) {
    refusal_ = std::move(reason);
    end_.kind = monster::EditEnd::Kind::Refused;
    return end_;
}

monster::EditEnd MonsterEdit::putLine(const FieldTexts& fields) {
    newLine_ = monsterLineText(fields) + lineEnd();
    end_.fileName = fileName_;
    // Compared before the file is opened, so equal answers replace nothing. It also comes before
    // the dry run test, so a dry run with equal answers ends as Unchanged.
    if (newLine_ == oldLine_) {
        end_.kind = monster::EditEnd::Kind::Unchanged;
        return end_;
    }
    if (request_.dryRun) {
        end_.kind = monster::EditEnd::Kind::DryRun;
        return end_;
    }
    DataFileReplacement file;
    if (const auto refusal = file.open()) return refused(withNothingChanged(refusal->reason));
    end_.fileName = file.name();
    end_.backupName = file.backupName();
    // Lines that another run appended meanwhile do not matter; any other change to the bytes up
    // to this line's end does, as the line the answers were given for is then not this one.
    removal::LineSearch search(std::nullopt, number_);
    // The search is given the number and no name. errno is read right after a failed pass, before
    // another call can change it.
    if (!file.forEachLineBytes([&](std::size_t number, const LineBytes& bytes) {
            search.see(number, bytes, file.end());
        }))
        return refused(withNothingChanged(std::strerror(errno)));
    const removal::KeptLine& now = search.chosen();
    // Equal bytes are not enough: if an earlier line lost 3 bytes, this one begins at offset_ - 3
    // and the edit is refused.
    if (search.matches() != 1 || now.range().begin != offset_ || !now.whole() ||
        now.bytes() != oldLine_)
        return refused(fill(_("line %s was changed by another program while the dialogue ran; %s"),
                            {std::to_string(number_), _(kEditWords.nothingDone.data())}));
    // Asked again, since the answer chooseLine() got is as old as the dialogue.
    if (const auto refusal = file.checkReplaceable())
        return refused(withNothingChanged(refusal->reason));
    if (const auto refusal = file.replaceLine(now.range(), newLine_))
        return refused(withNothingChanged(refusal->reason));
    warnings_ = file.warnings();
    end_.kind = monster::EditEnd::Kind::Written;
    return end_;
}

runtime::ExitStatus MonsterEdit::finish(int status) const {
    // A dialogue that did not complete passes its status through, with no report and no rows.
    if (status != runtime::exitcode::Completed) return static_cast<runtime::ExitStatus>(status);
    // A refusal does not lose the typed answers: the new line goes to standard error, and standard
    // output gets nothing.
    if (end_.kind == monster::EditEnd::Kind::Refused) {
        diagnose(fileName_, fill(_("%s; the new line:"), {refusal_}));
        posix::writeAll(STDERR_FILENO, fileName_ + ":" + std::to_string(number_) + ": " +
                                           removal::lineText(newLine_, {0, newLine_.size()}) +
                                           "\n");
        return runtime::exitcode::Failed;
    }
    removal::reportWarnings(fileName_, warnings_);
    // On a terminal, only a dry run prints the rows. An unchanged edit gives two equal ones, as
    // newLine_ is set even then.
    if (request_.dryRun || ::isatty(STDOUT_FILENO) == 0) {
        posix::writeAll(STDOUT_FILENO,
                        removal::rowsForStandardOutput(
                            {lineRead(oldLine_, number_), lineRead(newLine_, number_)}));
    }
    if (end_.kind == monster::EditEnd::Kind::Unchanged)
        diagnose(fileName_, fill(_("line %s was answered as it was; nothing was written"),
                                 {std::to_string(number_)}));
    if (request_.dryRun) removal::reportDryRun(fileName_);
    return runtime::exitcode::Completed;
}

}  // namespace mentry::edit
