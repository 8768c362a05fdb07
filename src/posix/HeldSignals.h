#pragma once
// Every signal that can wait waits while one of these lives: what it guards (a terminal being
// given back or taken, a file being replaced) is never seen half done by a handler or ended
// half way. A fault in the program itself cannot wait, and is not held: its handler still runs.
#include <signal.h>

namespace mentry::posix {

inline constexpr int kFaultSignals[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};

class HeldSignals {
  public:
    HeldSignals() {
        sigset_t held;
        ::sigfillset(&held);
        for (int fault : kFaultSignals)
            ::sigdelset(&held, fault);
        ::sigprocmask(SIG_BLOCK, &held, &before_);
    }
    ~HeldSignals() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

  private:
    sigset_t before_{};
};

}  // namespace mentry::posix
