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

ChannelFailure lockExclusively(int descriptor, const LockWait& wait,
                               std::chrono::steady_clock::time_point until) {
    for (;;) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return {};
        if (errno == EINTR) continue;
        // A file system without locks still gets the change; only concurrent runs lose their guard.
        if (errno != EWOULDBLOCK) return {};
        const auto now = std::chrono::steady_clock::now();
        if (now >= until) return {errc::PermissionDenied, EWOULDBLOCK};
        if (wait.tick) wait.tick();
        pause(std::min(kLockRetry, std::chrono::ceil<std::chrono::milliseconds>(until - now)));
    }
}

}  // namespace mentry
