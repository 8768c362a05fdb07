// The program: one instance of each subsystem, wired into the frame's slots. The top of the
// include order, and the one file that sees every folder.
#include <chrono>
#include <new>

#include "charset/AnswerCharset.h"
#include "console/ConsoleOutput.h"
#include "console/FieldInput.h"
#include "console/KeyPoll.h"
#include "console/LineEditor.h"
#include "console/RedirectedInput.h"
#include "console/TextScreen.h"
#include "files/FileChannels.h"
#include "keyboard/BreakKey.h"
#include "listing/MonsterListing.h"
#include "monster/MonsterEntry.h"
#include "removal/MonsterRemoval.h"
#include "runtime/CommandLine.h"
#include "runtime/EndOutcomes.h"
#include "runtime/MemoryReserve.h"
#include "runtime/Program.h"
#include "runtime/RaiseError.h"
#include "terminal/TerminalDevice.h"

namespace {

// Redirected answers read in the locale's character set, as typed ones are.
mentry::CharacterReader answerReader(const std::string& codeset) {
    using mentry::InputCharacter;
    using Kind = mentry::host::AnswerStep::Kind;
    return [charset = mentry::host::AnswerCharset::forCodeset(codeset)](std::string_view bytes,
                                                                        bool moreMayFollow) {
        const mentry::host::AnswerStep step = charset.read(bytes, moreMayFollow);
        switch (step.kind) {
            case Kind::Incomplete:
                return mentry::CharacterStep{{}, step.length, true};
            case Kind::Character:
                return mentry::CharacterStep{{InputCharacter::Kind::Text, step.byte}, step.length};
            case Kind::NoCp437Form:
                return mentry::CharacterStep{{InputCharacter::Kind::NoCp437Form}, step.length};
            case Kind::Byte:
                break;
        }
        return mentry::CharacterStep{{InputCharacter::Kind::Byte, step.byte}, step.length};
    };
}

int run(int argc, char** argv) {
    using namespace mentry;
    const CommandLine commandLine = readCommandLine(argc, argv);
    if (std::optional<int> answered = answerCommandLine(commandLine)) return *answered;
    if (commandLine.action == Action::List) return MonsterListing().listMonsters();
    if (commandLine.action == Action::Remove)
        return MonsterRemoval().removeMonster(commandLine.removal);

    RunTimeErrors errors;
    Program program(errors);
    host::TerminalDevice device;
    TextScreen screen;
    ConsoleOutput output(screen, device);
    // A signal that ends the run leaves the data file as it was before the run.
    FileChannels files({host::Signals::addFatalHook, host::Signals::removeFatalHook,
                        host::Signals::deferEnds, host::Signals::resumeEnds,
                        host::Signals::workStands});
    output.attachChannels(files);
    // A break key still ends the run while the data file waits for another program's lock.
    files.setLockWait({std::chrono::seconds(10), [&] {
                           device.present(screen.state());
                           while (const auto key = device.nextKey(false)) {
                               if (host::isBreakKey(*key)) throw BreakOutcome{};
                           }
                       }});
    RedirectedInput input(
        device, device.inputIsKeyboard() ? CharacterReader{} : answerReader(device.codeset()));
    KeyPoll keys(screen, device, input);
    LineEditor editor(screen, output, device, input);
    FieldInput fields(output, editor);
    MonsterEntry entry(errors, program, screen, output, keys, fields, files);

    ProgramSlots& slots = program.slots();
    slots.streamKinds = [&] {
        return StreamKinds{!device.inputIsKeyboard(), !device.outputIsTerminal()};
    };
    slots.consoleStart = [&] {
        if (!device.start()) raiseError(errc::RunTimeInitialization);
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

}  // namespace

int main(int argc, char** argv) {
    using mentry::MemoryReserve;
    if (!MemoryReserve::hold()) return MemoryReserve::endWithoutMemory();
    // The program reports a failure of its own run itself; this is one before the run begins.
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        return MemoryReserve::endWithoutMemory();
    }
}
