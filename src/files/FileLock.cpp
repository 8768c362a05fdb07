#include "files/FileLock.h"

#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace mentry {
namespace {

// Between two tries for a lock that another program holds.
constexpr std::chrono::milliseconds kLockRetry{50};

void pause(std::chrono::milliseconds length) {
    const auto nanoseconds = std::chrono::nanoseconds(length).count();
    const timespec wait{time_t(nanoseconds / 1000000000), long(nanoseconds % 1000000000)};
    ::nanosleep(&wait, nullptr);  // a signal ends it early; the caller tries again
}

}  // namespace

ChannelFailure lockWholeFile(int descriptor, LockKind kind, const LockWait& wait) {
    const auto until = std::chrono::steady_clock::now() + wait.bound;
    const int operation = (kind == LockKind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    for (;;) {
        if (::flock(descriptor, operation) == 0) return {};
        if (errno == EINTR) continue;
        // A file system without locks still gets its reader or writer; only the guard is lost.
        if (errno != EWOULDBLOCK) return {};
        const auto now = std::chrono::steady_clock::now();
        if (now >= until) return {errc::PermissionDenied, EWOULDBLOCK};
        if (wait.tick) wait.tick();
        pause(std::min(kLockRetry, std::chrono::ceil<std::chrono::milliseconds>(until - now)));
    }
}

}  // namespace mentry
