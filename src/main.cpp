// The program: one instance of each subsystem, wired into the frame's slots. The top of the
// include order, and the one file that sees every folder.
#include "console/ConsoleOutput.h"
#include "console/FieldInput.h"
#include "console/KeyPoll.h"
#include "console/LineEditor.h"
#include "console/RedirectedInput.h"
#include "console/TextScreen.h"
#include "files/FileChannels.h"
#include "host/TerminalDevice.h"
#include "listing/MonsterListing.h"
#include "monster/MonsterEntry.h"
#include "runtime/Arguments.h"
#include "runtime/Program.h"

namespace {

// The one object a signal handler must reach: a run that SIGTERM, SIGHUP, SIGQUIT or SIGPIPE ends
// still gets the bytes already buffered for the data file into it, as the orderly end would.
mentry::FileChannels* channelsForSignals = nullptr;

void finishChannelsOnSignal(int signal) {
    if (!mentry::host::Signals::isCrash(signal) && channelsForSignals != nullptr)
        channelsForSignals->finishAllForSignal();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace mentry;
    const CommandLine commandLine = readCommandLine(argc, argv);
    if (std::optional<int> answered = answerCommandLine(commandLine)) return *answered;
    if (commandLine.action == Action::List) return MonsterListing().listMonsters();

    RunTimeErrors errors;
    Program program(errors);
    host::TerminalDevice device;
    TextScreen screen;
    ConsoleOutput output(screen, device);
    FileChannels files;
    output.attachChannels(files);
    channelsForSignals = &files;
    host::TerminalDevice::addFatalSignalHook(finishChannelsOnSignal);
    RedirectedInput input(device);
    KeyPoll keys(screen, device, input);
    LineEditor editor(screen, output, device, input);
    FieldInput fields(output, editor);
    MonsterEntry entry(errors, program, screen, output, keys, fields, files);

    ProgramSlots& slots = program.slots();
    slots.consoleStart = [&] {
        device.start();
        screen.adoptStartScreen();
    };
    slots.consoleEnd = [&] { screen.restoreStartScreen(); };
    slots.filesEnd = [&] { files.closeAllChannels(); };
    slots.mainRoutine = [&] { entry.runMonsterEntry(); };
    slots.abandonStatement = [&] { output.abandonStatement(); };
    slots.writeDirect = [&](std::string_view text) { output.writeDirect(text); };
    slots.discardTypeAhead = [&] { device.discardTypeAhead(); };
    slots.waitForKey = [&] {
        device.present(screen.state());
        device.nextKey(true);
    };
    slots.platformEnd = [&] { device.finish(screen.state()); };
    return program.startProgram();
}
