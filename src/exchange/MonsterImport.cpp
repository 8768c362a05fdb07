/*
 * Reads a whole CSV into memory, has importRows check it, and then either reports the faults,
 * shows the rows or appends them. Nothing is appended until every row has passed, which is what
 * makes the import all or nothing: a single fault ends it before appendLines is reached. A dry run
 * parts from a real import only after the same checks.
 */
#include "exchange/MonsterImport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <variant>

#include "charset/AnswerCharset.h"
#include "charset/GlyphTable.h"
#include "datafile/DataFileName.h"
#include "datafile/MonsterLines.h"
#include "exchange/ImportAppend.h"
#include "exchange/ImportedRows.h"
#include "listing/MonsterListing.h"
#include "listing/MonsterTable.h"
#include "posix/FileDescriptor.h"
#include "posix/Retry.h"
#include "posix/WriteAll.h"
#include "runtime/Diagnostic.h"
#include "runtime/Translation.h"

namespace mentry::exchange {

using runtime::_;
using runtime::diagnose;
using runtime::fill;

using namespace datafile;
namespace {

struct ReadFailure {
    std::string reason;
};

// The whole of the file to import, or why it cannot be read.
std::variant<std::string, ReadFailure> readWhole(const std::string& name) {
    const bool standardInput = name == kStandardInputName;
    posix::FileDescriptor owned;
    int fd = STDIN_FILENO;
    if (!standardInput) {
        // Kept in `owned`, outside this block, because `fd` is only a copy of the number and is
        // read from below.
        owned = posix::FileDescriptor(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
        if (!owned.isOpen()) return ReadFailure{std::strerror(errno)};
        fd = owned.get();
    }
    struct stat status {};
    // A directory opens for reading without an error, so it is told apart here. If fstat fails,
    // the read below is left to find the reason.
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode))
        return ReadFailure{std::strerror(EISDIR)};
    std::string text;
    char piece[64 * 1024];
    for (;;) {
        ssize_t count;
        MENTRY_RETRY(count, ::read(fd, piece, sizeof piece));
        if (count < 0) return ReadFailure{std::strerror(errno)};
        if (count == 0) break;
        text.append(piece, std::size_t(count));
    }
    if (text.empty()) return ReadFailure{_("the file is empty: a header row is needed")};
    return text;
}

// Row 3 and column 2 give "FILE:3:2"; column 0, a fault of the whole row, gives "FILE:3".
void report(const std::string& file, const CsvFault& fault) {
    std::string place = file + ":" + std::to_string(fault.row);
    if (fault.column != 0) place += ":" + std::to_string(fault.column);
    diagnose(place, fault.reason);
}

// The rows as --list shows lines, numbered by their rows in the CSV.
runtime::ExitStatus showRows(const ImportedRows& imported) {
    std::vector<MonsterLine> lines(imported.rows.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i].number = imported.rows[i].row;
        const std::string& text = imported.rows[i].line;
        // The last byte is the line end that importRows added. `text` is a reference because the
        // fields of a MonsterLine are views of the text it was read from, so `imported` must
        // outlive `lines`.
        readMonsterLine(std::string_view(text).substr(0, text.size() - 1), true, FileEnd{},
                        LineCheck::FieldsOnly, lines[i]);
    }
    if (!posix::writeAll(STDOUT_FILENO,
                         listing::monsterTable(lines, listing::styleForStandardOutput()))) {
        diagnose(fill(_("write error: %s"), {std::strerror(errno)}));
        return runtime::exitcode::Failed;
    }
    return runtime::exitcode::Completed;
}

}  // namespace

runtime::ExitStatus importMonsters(const ExchangeRequest& request) {
    auto whole = readWhole(request.file);
    if (const auto* failure = std::get_if<ReadFailure>(&whole)) {
        diagnose(request.file, failure->reason);
        return runtime::exitcode::Failed;
    }
    const auto charset = charset::AnswerCharset::forCodeset(charset::environmentCodeset());
    const ImportedRows imported = importRows(std::get<std::string>(whole), charset);
    if (!imported.faults.empty()) {
        // All the faults are reported, not just the first, so that one run is enough to correct
        // the CSV.
        for (const CsvFault& fault : imported.faults)
            report(request.file, fault);
        diagnose(kDataFileName, _("nothing was imported"));
        return runtime::exitcode::Failed;
    }
    if (request.dryRun) {
        const runtime::ExitStatus shown = showRows(imported);
        // Said even if the table could not be written; the status still tells of that failure.
        diagnose("--dry-run", fill(_("%s was not changed"), {kDataFileName}));
        return shown;
    }
    // Joined first because appendLines puts its whole argument out in one write; a call for each
    // row could leave the file with only some of them.
    std::string lines;
    for (const ImportedRow& row : imported.rows)
        lines += row.line;
    return appendLines(lines);
}

}  // namespace mentry::exchange
