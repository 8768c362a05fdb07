#pragma once
// The lock a run holds on a data file while it adds to it or reads it, against other runs and
// other programs: a whole-file flock. Held by another program, it is waited for, within a bound.
// A removal replaces the file under the same exclusive lock.
#include <chrono>

#include "files/FileChannel.h"

namespace mentry {

enum class LockKind {
    Shared,     // readers: any number at once, none beside a writer
    Exclusive,  // one writer, nobody else
};

// Takes the lock on the whole file behind `descriptor`. A file system without locks gets along
// without it. Gives PermissionDenied when another program still holds a lock at the end of the
// wait; the lock goes with the descriptor's close.
ChannelFailure lockWholeFile(int descriptor, LockKind kind, const LockWait& wait);

}  // namespace mentry
