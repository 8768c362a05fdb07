/*
 * Takes one line out of the data file and shows it, or with a dry run only finds and shows it. The
 * name is converted before the file is opened, the line is chosen from the opened file, and the
 * row is printed last, so a refusal at an earlier step ends the run with no row on standard
 * output.
 */
#include "removal/MonsterRemoval.h"

#include <unistd.h>

#include <string>
#include <string_view>

#include "datafile/DataFileReplacement.h"
#include "posix/WriteAll.h"
#include "removal/LineReports.h"
#include "removal/RemovedRows.h"
#include "runtime/Diagnostic.h"
#include "runtime/Translation.h"

namespace mentry::removal {

using runtime::_;
using runtime::diagnose;
using runtime::fill;

using namespace datafile;
namespace {

runtime::ExitStatus refuse(std::string_view subject, const Refusal& refusal) {
    diagnose(subject, fill(_("%s; %s"), {refusal.reason, _(kRemovalWords.nothingDone.data())}));
    return runtime::exitcode::Failed;
}

}  // namespace

runtime::ExitStatus MonsterRemoval::removeMonster(const LineRequest& request) {
    const std::optional<std::string> name = requestedName(request, kRemovalWords);
    if (!name) return runtime::exitcode::Failed;
    DataFileReplacement file;
    if (const auto refusal = file.open()) return refuse(file.name(), *refusal);

    const std::optional<KeptLine> chosen = chooseLine(file, request, *name, kRemovalWords);
    if (!chosen) return runtime::exitcode::Failed;
    // Asked in a dry run too, so a file that this check refuses is not reported there as found.
    if (const auto refusal = file.checkReplaceable()) return refuse(file.name(), *refusal);
    if (!request.dryRun) {
        // The empty text puts nothing in place of the chosen range.
        if (const auto refusal = file.replaceLine(chosen->range(), {}))
            return refuse(file.name(), *refusal);
    }
    reportWarnings(file.name(), file.warnings());
    posix::writeAll(STDOUT_FILENO, rowsForStandardOutput({chosen->line(file.end())}));
    if (request.dryRun) {
        reportDryRun(file.name());
    } else {
        diagnose(fill(_("the previous file is kept as %s"), {file.backupName()}));
    }
    return runtime::exitcode::Completed;
}

}  // namespace mentry::removal
