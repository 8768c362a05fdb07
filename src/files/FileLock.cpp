/*
 * Takes a flock and a record lock on a whole file by trying without blocking, sleeping between
 * tries, until both are held or the bound has passed. lockWholeFile runs that loop and keeps what
 * it has gained between tries. lockAsNamed runs it first and only then looks at the name, since
 * the name may change hands during the wait. Nothing here unlocks: after a failure the descriptor
 * may still hold the flock until it is closed.
 */
#include "files/FileLock.h"
#include "files/FileReasons.h"
#include "posix/Retry.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace mentry::files {
namespace {

// Between two tries for a lock that another program holds.
constexpr std::chrono::milliseconds kLockRetry{50};

enum class Try { Taken, Busy };

void pause(std::chrono::milliseconds length) {
    const auto nanoseconds = std::chrono::nanoseconds(length).count();
    const timespec wait{time_t(nanoseconds / 1000000000), long(nanoseconds % 1000000000)};
    ::nanosleep(&wait, nullptr);  // a signal ends it early; the caller tries again
}

Try tryFlock(int descriptor, LockKind kind) {
    const int operation = (kind == LockKind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    int result;
    MENTRY_RETRY(result, ::flock(descriptor, operation));
    if (result == 0) return Try::Taken;
    // A file system without locks still gets its reader or writer; only the guard is lost.
    return errno == EWOULDBLOCK ? Try::Busy : Try::Taken;
}

Try tryRecordLock(int descriptor, LockKind kind) {
    struct flock whole {};
    whole.l_type = kind == LockKind::Shared ? F_RDLCK : F_WRLCK;
    whole.l_whence = SEEK_SET;  // from 0, length 0: the whole file however it grows
    int result;
    MENTRY_RETRY(result, ::fcntl(descriptor, F_OFD_SETLK, &whole));
    if (result == 0) return Try::Taken;
    return errno == EAGAIN || errno == EACCES ? Try::Busy : Try::Taken;
}

}  // namespace

ChannelFailure lockWholeFile(int descriptor, LockKind kind, const LockWait& wait) {
    const auto until = std::chrono::steady_clock::now() + wait.bound;
    bool flockHeld = false;
    for (;;) {
        // A flock once gained is kept while the record lock is still busy, so later tries ask only
        // for the missing one.
        if (!flockHeld) flockHeld = tryFlock(descriptor, kind) == Try::Taken;
        if (flockHeld && tryRecordLock(descriptor, kind) == Try::Taken) return {};
        const auto now = std::chrono::steady_clock::now();
        // Tested after a try, so a bound of zero still gets one attempt.
        if (now >= until)
            return {runtime::errc::PermissionDenied, EWOULDBLOCK, kLockedByAnotherProgram};
        if (wait.tick) wait.tick();
        // Rounded up, so that a remainder under a millisecond does not become a sleep of zero.
        // With a bound of 120 ms the tries come at about 0, 50, 100 and 120 ms.
        pause(std::min(kLockRetry, std::chrono::ceil<std::chrono::milliseconds>(until - now)));
    }
}

NamedLock lockAsNamed(int descriptor, FileIdentity locked, LockKind kind, const LockWait& wait,
                      const NameLook& lookAtName) {
    NamedLock lock;
    lock.failure = lockWholeFile(descriptor, kind, wait);
    if (lock.failure) return lock;
    if (lookAtName(lock.named) != 0) {
        lock.hostError = errno;
        lock.name = lock.hostError == ENOENT ? NameHolds::AnotherFile : NameHolds::Unknown;
        return lock;
    }
    // Inode numbers are unique only within one device, so both must match.
    const bool same = lock.named.st_dev == locked.device && lock.named.st_ino == locked.inode;
    lock.name = same ? NameHolds::TheLockedFile : NameHolds::AnotherFile;
    return lock;
}

}  // namespace mentry::files
