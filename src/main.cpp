// The program: one instance of each subsystem, wired into the frame's slots. The top of the
// include order, and the one file that sees every folder.
#include <new>

#include "cli/CommandLine.h"
#include "console/ConsoleOutput.h"
#include "console/KeyPoll.h"
#include "console/RedirectedInput.h"
#include "console/TextScreen.h"
#include "datafile/LineFormat.h"
#include "edit/MonsterEdit.h"
#include "exchange/MonsterExport.h"
#include "exchange/MonsterImport.h"
#include "fieldinput/FieldInput.h"
#include "files/FileChannels.h"
#include "keyboard/BreakKey.h"
#include "lineeditor/EditBuffer.h"
#include "lineeditor/LineEditor.h"
#include "listing/MonsterListing.h"
#include "monster/MonsterEntry.h"
#include "removal/MonsterRemoval.h"
#include "removal/RemovableNames.h"
#include "runtime/EndOutcomes.h"
#include "runtime/MemoryReserve.h"
#include "runtime/Program.h"
#include "runtime/RaiseError.h"
#include "terminal/AnswerReader.h"
#include "terminal/TerminalDevice.h"

namespace {

// A field of the line is one answer: what the listing calls too long is what no answer can be.
static_assert(mentry::datafile::kLongestField == mentry::lineeditor::EditBuffer::kMaxLength);

// The actions that need no dialogue, run to their end; nothing for the dialogue and an edit.
std::optional<mentry::runtime::ExitStatus> runWithoutDialogue(
    const mentry::cli::CommandLine& commandLine) {
    using namespace mentry;
    const std::string* file = commandLine.file ? &*commandLine.file : nullptr;
    switch (commandLine.action) {
        case cli::Action::List:
            return listing::MonsterListing::listMonsters(file);
        case cli::Action::Remove:
            try {
                return removal::MonsterRemoval::removeMonster(commandLine.lineRequest);
            } catch (const std::bad_alloc&) {
                return runtime::MemoryReserve::endActionWithoutMemory();
            }
        case cli::Action::Names:
            return removal::listRemovableNames(commandLine.namesPrefix);
        case cli::Action::Export:
            return exchange::exportMonsters(commandLine.exchange.format, file);
        case cli::Action::Import:
            return exchange::importMonsters(commandLine.exchange);
        default:
            return std::nullopt;
    }
}

int run(int argc, char** argv) {
    using namespace mentry;
    const cli::CommandLine commandLine = cli::readCommandLine(argc, argv);
    if (const std::optional<runtime::ExitStatus> answered = cli::answerCommandLine(commandLine))
        return *answered;
    if (const std::optional<runtime::ExitStatus> done = runWithoutDialogue(commandLine))
        return *done;
    std::optional<edit::MonsterEdit> edit;
    if (commandLine.action == cli::Action::Edit) {
        edit.emplace(commandLine.lineRequest);
        if (const std::optional<runtime::ExitStatus> ended = edit->chooseLine()) return *ended;
    }

    runtime::RunTimeErrors errors;
    runtime::Program program(errors);
    terminal::TerminalDevice device;
    console::TextScreen screen;
    console::ConsoleOutput output(screen, device);
    // A signal that ends the run leaves the data file as it was before the run.
    files::FileChannels files({terminal::Signals::addFatalHook, terminal::Signals::removeFatalHook,
                               terminal::Signals::deferEnds, terminal::Signals::resumeEnds,
                               terminal::Signals::workStands});
    output.attachChannels(files);
    // A break key still ends the run while the data file waits for another program's lock.
    files.setLockWait({files::kLockBound, [&] {
                           device.present(screen.state());
                           while (const auto key = device.nextKey(false)) {
                               if (keyboard::isBreakKey(*key)) throw runtime::BreakOutcome{};
                           }
                       }});
    console::RedirectedInput input(device, device.inputIsKeyboard()
                                               ? console::CharacterReader{}
                                               : terminal::answerReader(device.codeset()));
    console::KeyPoll keys(screen, device, input);
    lineeditor::LineEditor editor(screen, output, device, input);
    fieldinput::FieldInput fields(output, editor);
    monster::MonsterEntry entry(errors, program, screen, output, keys, fields, files);

    runtime::ProgramSlots& slots = program.slots();
    slots.streamKinds = [&] {
        return runtime::StreamKinds{!device.inputIsKeyboard(), !device.outputIsTerminal()};
    };
    slots.consoleStart = [&] {
        if (!device.start()) runtime::raiseError(runtime::errc::RunTimeInitialization);
        screen.adoptStartScreen();
    };
    slots.consoleEnd = [&] { screen.restoreStartScreen(); };
    slots.filesEnd = [&] { files.closeAllChannels(); };
    slots.mainRoutine = [&] {
        if (!edit) return entry.runMonsterEntry();
        entry.runMonsterEdit(edit->oldFields(), [&](const datafile::FieldTexts& texts) {
            return edit->putLine(texts);
        });
    };
    slots.abandonStatement = [&] { output.abandonStatement(); };
    slots.writeDirect = [&](std::string_view text) { output.writeDirect(text); };
    slots.discardTypeAhead = [&] { device.discardTypeAhead(); };
    slots.waitForKey = [&] {
        device.present(screen.state());
        device.nextKey(true);
    };
    slots.platformEnd = [&] { device.finish(screen.state()); };
    const int status = program.startProgram();
    return edit ? edit->finish(status) : status;
}

}  // namespace

int main(int argc, char** argv) {
    using mentry::runtime::MemoryReserve;
    if (!MemoryReserve::hold()) return MemoryReserve::endWithoutMemory();
    // The program reports a failure of its own run itself; this is one before the run begins.
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        return MemoryReserve::endWithoutMemory();
    }
}
