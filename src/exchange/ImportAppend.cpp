#include "exchange/ImportAppend.h"

#include "datafile/DataFileName.h"
#include "files/FileChannels.h"
#include "runtime/Program.h"
#include "runtime/RunTimeErrors.h"

namespace mentry::exchange {
namespace {

constexpr int kDataChannel = 1;

}  // namespace

runtime::ExitStatus appendLines(std::string_view lines) {
    runtime::RunTimeErrors errors;
    runtime::Program program(errors);
    files::FileChannels files;
    runtime::ProgramSlots& slots = program.slots();
    // No console: nothing waits for a key, and the reason goes to standard error alone.
    slots.streamKinds = [] { return runtime::StreamKinds{true, true}; };
    slots.filesEnd = [&] { files.closeAllChannels(); };
    slots.mainRoutine = [&] {
        // A failure has nothing to show but the diagnostic that the end gives.
        errors.setErrorHandler([] {});
        program.setReportSubject(datafile::kDataFileName);
        files.openAppend(datafile::kDataFileName, kDataChannel);
        files.holdUntilClose(kDataChannel);
        files.writeToChannel(kDataChannel, lines);
        files.closeChannel({kDataChannel});
    };
    return program.startProgram() == runtime::exitcode::Completed ? runtime::exitcode::Completed
                                                                  : runtime::exitcode::Failed;
}

}  // namespace mentry::exchange
