#include "terminal/Signals.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "posix/HeldSignals.h"
#include "terminal/ExitList.h"

namespace mentry::terminal {

namespace {

// What the handlers reach; nothing else of the program is touched from a handler.
struct SignalState {
    int wakePipe[2] = {-1, -1};
    int terminalFd = -1;
    volatile std::sig_atomic_t resized = 0;
    volatile std::sig_atomic_t resumed = 0;
    bool keyboard = false;
    // Bytes that waited in the keyboard when a handler took the terminal again: typed under the
    // terminal's own settings while it was given back.
    std::atomic<int> typedWhileGivenBack = 0;
    // The run's work is on the disk: an ending signal no longer undoes it or changes the status.
    volatile std::sig_atomic_t workStands = 0;
    // A handler sees a hook whole or not at all: the function is set after its context and
    // cleared before it, each store a single lock-free one.
    struct Hook {
        std::atomic<Signals::FatalHook> run = nullptr;
        void* context = nullptr;
    };
    Hook hooks[Signals::kMaxFatalHooks] = {};
    bool installed = false;
    bool allEndsHandled = false;
    int deferrals = 0;
    sigset_t maskBeforeDeferral{};
    bool rareEndsWaiting = false;
    sigset_t maskBeforeRareEnds{};
};

static_assert(std::atomic<Signals::FatalHook>::is_always_lock_free);
constinit SignalState state;

constexpr int kOrphanedRetryMs = 1000;

// Every signal whose default action ends the process, apart from SIGPIPE (ignored, so that output
// nobody reads any more is dropped by its writer) and SIGXFSZ (ignored, so that a file-size limit
// shows as a short write), and from the real-time signals, which are handled all alike. First those
// that a user, a shell or a pipeline sends to end a run, then those of a fault in the program
// itself, which cannot wait.
//
// Without a terminal there is nothing to give back, and the handlers are there only for what is
// buffered for the data file: the signals sent to end a run are handled (the line is undone);
// the others end it at once, except while a line is on its way to the disk, when they wait until
// it is there whole (deferEnds): one handler each would cost a system call at every start.
constexpr int kRequestedEnds[] = {SIGINT, SIGHUP, SIGQUIT, SIGTERM};
constexpr const auto& kFaultEnds = posix::kFaultSignals;
// The rest are rarely sent: on a terminal they are handled once the first screen is out, and
// wait until then, so that the first screen does not wait for some forty system calls.
constexpr int kRarelySentEnds[] = {SIGUSR1,   SIGUSR2, SIGALRM, SIGSTKFLT, SIGXCPU,
                                   SIGVTALRM, SIGPROF, SIGIO,   SIGPWR};

// The rarely sent ending signals and the real-time signals.
sigset_t rarelySentEnds() {
    sigset_t ends;
    sigemptyset(&ends);
    for (int signal : kRarelySentEnds)
        sigaddset(&ends, signal);
    for (int signal = SIGRTMIN, last = SIGRTMAX; signal <= last; ++signal)
        sigaddset(&ends, signal);
    return ends;
}

void poke(int fd) {
    if (fd < 0) return;
    char byte = 1;
    ssize_t ignored = ::write(fd, &byte, 1);  // a full pipe already holds a wake-up
    (void)ignored;
}

struct sigaction handling(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    // No handler interrupts another: giving the terminal back and taking it again never mix.
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return action;
}

// Made once for all the signals it is given to: the start gives one to some sixty.
bool setHandler(int signal, const struct sigaction& action) {
    return ::sigaction(signal, &action, nullptr) == 0;
}

bool setHandler(int signal, void (*handler)(int)) {
    return setHandler(signal, handling(handler));
}

bool isFault(int signal) {
    return std::ranges::any_of(kFaultEnds, [signal](int fault) { return signal == fault; });
}

[[noreturn]] void dieBy(int signal) {
    ExitList::process().leave();
    // The line is on the disk: the run ended as it was to end, and says so. A fault of the
    // program's own is still told as one.
    if (state.workStands != 0 && !isFault(signal)) ::_exit(0);
    for (const auto& hook : state.hooks) {
        if (const Signals::FatalHook run = hook.run.load()) run(hook.context);
    }
    setHandler(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);  // a signal whose default is not to end the process
}

void onEndingSignal(int signal) {
    dieBy(signal);
}

void onResize(int) {
    int savedErrno = errno;
    state.resized = 1;
    poke(state.wakePipe[1]);
    errno = savedErrno;
}

// Takes the terminal again from a handler, once the job is in the foreground, and counts what
// was typed meanwhile.
void retake() {
    ExitList& list = ExitList::process();
    if (list.taken() || !Signals::inForeground()) return;
    list.reenter();
    int waiting = 0;
    if (state.keyboard && list.taken() && ::ioctl(state.terminalFd, FIONREAD, &waiting) == 0 &&
        waiting > 0) {
        state.typedWhileGivenBack += waiting;
    }
}

void onStop(int signal) {
    int savedErrno = errno;
    ExitList::process().leave();
    setHandler(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);  // stops here until continued
    ::sigprocmask(SIG_BLOCK, &only, nullptr);
    setHandler(signal, onStop);
    // The stop may not have happened (a process group without a job-control shell is not
    // stopped) and it discards a continue sent meanwhile. The terminal is taken again at once,
    // before more keys come under its own settings; in the background the next present takes
    // it once the job is in the foreground.
    retake();
    state.resumed = 1;
    poke(state.wakePipe[1]);
    errno = savedErrno;
}

void onContinue(int) {
    int savedErrno = errno;
    // Taking the terminal from the background would stop the process again; the next present
    // takes it once the job is in the foreground.
    retake();
    state.resumed = 1;
    poke(state.wakePipe[1]);
    errno = savedErrno;
}

bool makePipe(int (&ends)[2]) {
    return ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0;
}

void leaveAtExit() {
    ExitList::process().release();
}

}  // namespace

bool Signals::install(bool keyboard, int terminalFd) {
    if (state.installed) return true;
    // Only a keyboard waits on the pipe.
    if (keyboard && !makePipe(state.wakePipe)) return false;
    state.terminalFd = terminalFd;
    state.keyboard = keyboard;
    bool handled = true;
    const struct sigaction ending = handling(onEndingSignal);
    for (int signal : kRequestedEnds)
        handled = setHandler(signal, ending) && handled;
    if (keyboard || terminalFd >= 0) {
        const sigset_t rare = rarelySentEnds();
        handled = ::sigprocmask(SIG_BLOCK, &rare, &state.maskBeforeRareEnds) == 0 && handled;
        state.rareEndsWaiting = true;
        for (int signal : kFaultEnds)
            handled = setHandler(signal, ending) && handled;
        handled = setHandler(SIGWINCH, onResize) && handled;
        handled = setHandler(SIGTSTP, onStop) && handled;
        handled = setHandler(SIGCONT, onContinue) && handled;
        state.allEndsHandled = true;
    }
    // A reader that went away costs its output only; the writer sees the failed write.
    const struct sigaction ignoring = handling(SIG_IGN);
    handled = setHandler(SIGPIPE, ignoring) && handled;
    // A file-size limit then shows as a short write that the file channels report.
    handled = setHandler(SIGXFSZ, ignoring) && handled;
    if (!handled || std::atexit(leaveAtExit) != 0) return false;
    state.installed = true;
    return true;
}

void Signals::handleRarelySent() {
    if (!state.rareEndsWaiting) return;
    state.rareEndsWaiting = false;
    bool handled = true;
    const struct sigaction ending = handling(onEndingSignal);
    for (int signal : kRarelySentEnds)
        handled = setHandler(signal, ending) && handled;
    for (int signal = SIGRTMIN, last = SIGRTMAX; signal <= last; ++signal)
        handled = setHandler(signal, ending) && handled;
    // One without its handler keeps waiting: it never ends the run with the terminal taken.
    if (handled) ::sigprocmask(SIG_SETMASK, &state.maskBeforeRareEnds, nullptr);
}

void Signals::deferEnds() {
    if (state.deferrals++ > 0 || state.allEndsHandled) return;
    sigset_t ends = rarelySentEnds();
    for (int signal : kFaultEnds)
        sigaddset(&ends, signal);
    ::sigprocmask(SIG_BLOCK, &ends, &state.maskBeforeDeferral);
}

void Signals::resumeEnds() {
    if (state.deferrals == 0 || --state.deferrals > 0 || state.allEndsHandled) return;
    // Once the work stands they wait for good: the process ends without them.
    if (state.workStands != 0) return;
    ::sigprocmask(SIG_SETMASK, &state.maskBeforeDeferral, nullptr);
}

void Signals::workStands() {
    state.workStands = 1;
}

void Signals::endByHangUp() {
    // Straight from here, not by raising SIGHUP: whoever started the program may have blocked or
    // ignored it, and the run would then never end.
    dieBy(SIGHUP);
}

void Signals::awaitForeground() {
    while (!inForeground()) {
        // Stopped as a background job that reads the terminal is, until the shell brings it to
        // the foreground and continues it. A process group that no shell looks after is not
        // stopped: it looks again now and then.
        ::raise(SIGTTIN);
        if (!inForeground()) {
            pollfd watched{state.wakePipe[0], POLLIN, 0};
            ::poll(&watched, 1, kOrphanedRetryMs);
        }
    }
}

bool Signals::addFatalHook(FatalHook hook, void* context) {
    for (auto& slot : state.hooks) {
        if (slot.run.load() != nullptr) continue;
        slot.context = context;
        slot.run.store(hook);
        return true;
    }
    return false;
}

void Signals::removeFatalHook(FatalHook hook, void* context) {
    for (auto& slot : state.hooks) {
        if (slot.run.load() != hook || slot.context != context) continue;
        slot.run.store(nullptr);
        slot.context = nullptr;
    }
}

int Signals::wakeReadFd() {
    return state.wakePipe[0];
}

bool Signals::takeResize() {
    if (!state.resized) return false;
    state.resized = 0;
    return true;
}

std::size_t Signals::takeTypedWhileGivenBack() {
    return static_cast<std::size_t>(state.typedWhileGivenBack.exchange(0));
}

bool Signals::takeResume() {
    if (!state.resumed) return false;
    state.resumed = 0;
    return true;
}

bool Signals::inForeground() {
    if (state.terminalFd < 0) return true;
    pid_t foreground = ::tcgetpgrp(state.terminalFd);
    return foreground < 0 || foreground == ::getpgrp();
}

}  // namespace mentry::terminal
