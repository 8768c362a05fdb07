#pragma once
// The signals of a run on a terminal. Whatever ends the process gives the terminal back first
// (the process exit list); a stop gives it back and a continue takes it again; a break (SIGINT)
// becomes a byte on a pipe that the keyboard watches; a resize is noted for the next present.
#include <csignal>

namespace mentry::terminal {

class Signals {
  public:
    // Work done by a dying process after the terminal is given back and before it dies by the
    // signal, whichever signal it is, e.g. undoing a half-written file. Must be
    // async-signal-safe.
    using FatalHook = void (*)(void* context);
    static constexpr int kMaxFatalHooks = 8;

    // Installs the handlers once. `breakKeys`: SIGINT is a break key for the keyboard (stdin is
    // the terminal); otherwise it ends the run like SIGTERM. `terminalFd`: the terminal whose
    // foreground the continue handler checks (-1: none). SIGPIPE is ignored: output that nobody
    // reads any more is dropped by its writer. Without a terminal only SIGINT, SIGHUP, SIGQUIT
    // and SIGTERM are handled (for the data file's buffer), every other signal keeps its own
    // action (see `deferEnds`), and no pipes are made. False when a pipe or a handler cannot be
    // made.
    static bool install(bool breakKeys, int terminalFd);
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

    // Read end of the pipe that gets one byte per SIGINT (-1 before `install`).
    static int breakReadFd();
    // Read end of the pipe that a resize or a continue wakes (-1 before `install`).
    static int wakeReadFd();

    // Whether a resize, or a continue after a stop, came since the last call.
    static bool takeResize();
    static bool takeResume();

    // Whether this process is in the terminal's foreground (true when there is no terminal).
    static bool inForeground();
};

}  // namespace mentry::terminal
