#pragma once
// The signals of a run on a terminal. Whatever ends the process gives the terminal back first
// (the process exit list); a stop gives it back and a continue takes it again; a resize is noted
// for the next present. SIGINT ends the run as SIGTERM does: on a terminal Ctrl+C is a key.
#include <csignal>
#include <cstddef>

namespace mentry::terminal {

class Signals {
  public:
    // Work done by a dying process after the terminal is given back and before it dies by the
    // signal, whichever signal it is, e.g. undoing a half-written file. Must be
    // async-signal-safe.
    using FatalHook = void (*)(void* context);
    static constexpr int kMaxFatalHooks = 8;

    // Installs the handlers once. `keyboard`: stdin is the terminal, whose keyboard waits on the
    // wake-up pipe too. `terminalFd`: the terminal whose foreground the continue handler checks
    // (-1: none). SIGPIPE is ignored: output that nobody reads any more is dropped by its writer.
    // Without a terminal only SIGINT, SIGHUP, SIGQUIT and SIGTERM are handled (for the data
    // file's buffer), every other signal keeps its own action (see `deferEnds`), and no pipe is
    // made. False when a pipe or a handler cannot be made.
    static bool install(bool keyboard, int terminalFd);
    // On a terminal the rarely sent signals that end the process wait until this is called, once
    // the first screen is out; then they are handled like the others.
    static void handleRarelySent();

    // Without a terminal most signals that end a process are not handled, and a fatal hook
    // would not run for them: from `deferEnds` to the matching `resumeEnds` (while the data file
    // holds bytes of a line not yet on the disk whole) they wait, and one that came meanwhile
    // ends the process at `resumeEnds`. Nested pairs count; with every signal handled they do
    // nothing.
    static void deferEnds();
    static void resumeEnds();

    // The run's work is on the disk (the line written): from here a signal that ends the process
    // undoes nothing and ends it with status 0, once the terminal is given back; the signals
    // that `deferEnds` holds wait until the process has ended. A fault still ends it as a fault.
    static void workStands();

    // Hooks are added and removed by their owners; a handler never meets one half-added.
    static bool addFatalHook(FatalHook hook, void* context);
    static void removeFatalHook(FatalHook hook, void* context);

    // The end a hang-up signal gives, from the program's own flow: the terminal given back, the
    // fatal hooks run, then the process dies by SIGHUP, also when SIGHUP was blocked or ignored.
    [[noreturn]] static void endByHangUp();

    // Returns once the process is in the terminal's foreground; until then it is stopped (as a
    // background job that reads the terminal is), so that it neither takes the terminal nor
    // draws over the shell.
    static void awaitForeground();

    // Read end of the pipe that a resize or a continue wakes (-1 before `install`).
    static int wakeReadFd();

    // How many bytes waited in the keyboard when a stop that did not happen, or a continue, took
    // the terminal again: typed under the terminal's own settings (Enter as a line feed) while it
    // was given back. Counted from the last call.
    static std::size_t takeTypedWhileGivenBack();

    // Whether a resize, or a continue after a stop, came since the last call.
    static bool takeResize();
    static bool takeResume();

    // Whether this process is in the terminal's foreground (true when there is no terminal).
    static bool inForeground();
};

}  // namespace mentry::terminal
