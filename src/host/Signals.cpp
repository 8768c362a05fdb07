#include "host/Signals.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

#include "host/ExitList.h"

namespace mentry::host {

namespace {

// What the handlers reach; nothing else of the program is touched from a handler.
struct SignalState {
    int breakPipe[2] = {-1, -1};
    int wakePipe[2] = {-1, -1};
    int terminalFd = -1;
    volatile std::sig_atomic_t resized = 0;
    volatile std::sig_atomic_t resumed = 0;
    Signals::FatalHook hooks[Signals::kMaxFatalHooks] = {};
    volatile std::sig_atomic_t hookCount = 0;
    bool installed = false;
};

constinit SignalState state;

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

void poke(int fd) {
    if (fd < 0) return;
    char byte = 1;
    ssize_t ignored = ::write(fd, &byte, 1);  // a full pipe already holds a wake-up
    (void)ignored;
}

void setHandler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    // No handler interrupts another: giving the terminal back and taking it again never mix.
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

bool isCrash(int signal) {
    for (int crash : kCrashSignals)
        if (crash == signal) return true;
    return false;
}

void dieBy(int signal) {
    ExitList::process().leave();
    // A crashed run's data is not to be trusted: the hooks are for the signals that end a run.
    if (!isCrash(signal)) {
        for (int i = 0; i < state.hookCount; ++i)
            state.hooks[i](signal);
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

void onBreak(int) {
    int savedErrno = errno;
    poke(state.breakPipe[1]);
    errno = savedErrno;
}

void onResize(int) {
    int savedErrno = errno;
    state.resized = 1;
    poke(state.wakePipe[1]);
    errno = savedErrno;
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
    // stopped) and it discards a continue sent meanwhile: the next present takes the terminal
    // again either way.
    state.resumed = 1;
    poke(state.wakePipe[1]);
    errno = savedErrno;
}

void onContinue(int) {
    int savedErrno = errno;
    // Taking the terminal from the background would stop the process again; the next present
    // takes it once the job is in the foreground.
    if (Signals::inForeground()) ExitList::process().reenter();
    state.resumed = 1;
    poke(state.wakePipe[1]);
    errno = savedErrno;
}

bool makePipe(int (&ends)[2]) {
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    return true;
}

void leaveAtExit() {
    ExitList::process().release();
}

}  // namespace

bool Signals::install(bool breakKeys, int terminalFd) {
    if (state.installed) return true;
    // Only a keyboard waits on the pipes.
    if (breakKeys && (!makePipe(state.breakPipe) || !makePipe(state.wakePipe))) return false;
    state.terminalFd = terminalFd;
    for (int signal : kEndingSignals)
        setHandler(signal, onEndingSignal);
    setHandler(SIGINT, breakKeys ? onBreak : onEndingSignal);
    // Crashes, stops, continues and resizes matter only to a terminal that the run has taken.
    if (breakKeys || terminalFd >= 0) {
        for (int signal : kCrashSignals)
            setHandler(signal, onEndingSignal);
        setHandler(SIGWINCH, onResize);
        setHandler(SIGTSTP, onStop);
        setHandler(SIGCONT, onContinue);
    }
    // A file-size limit then shows as a short write that the file channels report.
    setHandler(SIGXFSZ, SIG_IGN);
    std::atexit(leaveAtExit);
    state.installed = true;
    return true;
}

bool Signals::addFatalHook(FatalHook hook) {
    if (state.hookCount >= kMaxFatalHooks) return false;
    state.hooks[state.hookCount] = hook;
    state.hookCount = state.hookCount + 1;
    return true;
}

int Signals::breakReadFd() {
    return state.breakPipe[0];
}
int Signals::wakeReadFd() {
    return state.wakePipe[0];
}

void Signals::drainWake() {
    char bytes[64];
    while (state.wakePipe[0] >= 0 && ::read(state.wakePipe[0], bytes, sizeof bytes) > 0) {
    }
}

bool Signals::takeResize() {
    if (!state.resized) return false;
    state.resized = 0;
    return true;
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

}  // namespace mentry::host
