#pragma once
// The lock a run holds on a data file while it adds to it or reads it, against other runs and
// other programs: a whole-file flock and, beside it, a whole-file record lock of the open file
// (the kind that programs locking with fcntl meet). Either kind held by another program is waited
// for, within a bound.
#include <chrono>
#include <functional>

#include "runtime/ErrorCodes.h"

namespace mentry {

struct ChannelFailure {
    ErrorCode code = 0;
    int hostError = 0;  // the host's report behind it; 0 when there is none
    // What standard error says in place of the host's words for its report; none for those.
    const char* reason = nullptr;
    explicit operator bool() const { return code != 0; }
};

// How long a run waits for another program's lock on its file: a run holds its lock only while
// it writes its line, so a lock held longer is another program's.
inline constexpr std::chrono::milliseconds kLockBound{10000};

// That wait, and what runs between the tries (the place where a break key can end the run).
struct LockWait {
    std::chrono::milliseconds bound = kLockBound;
    std::function<void()> tick;
};

enum class LockKind {
    Shared,     // readers: any number at once, none beside a writer
    Exclusive,  // one writer, nobody else
};

// Takes both locks on the whole file behind `descriptor` (opened for reading for a shared lock,
// for writing for an exclusive one). A file system without one kind of lock gets along without
// it. Gives PermissionDenied when another program still holds a lock at the end of the wait; the
// locks go with the descriptor's close.
ChannelFailure lockWholeFile(int descriptor, LockKind kind, const LockWait& wait);

}  // namespace mentry
