#pragma once
// The lock a run holds on a data file while it adds to it or reads it, against other runs and
// other programs: a whole-file flock and, beside it, a whole-file record lock of the open file
// (the kind that programs locking with fcntl meet). Either kind held by another program is waited
// for, within a bound.
#include <sys/stat.h>

#include <chrono>
#include <functional>

#include "runtime/ErrorCodes.h"

namespace mentry::files {

struct ChannelFailure {
    runtime::ErrorCode code = 0;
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

// What a locked file's name holds once the lock is taken: another program may have replaced the
// file (an editor that saves by renaming, a removal) while this one waited for the lock.
enum class NameHolds {
    TheLockedFile,
    AnotherFile,  // or nothing: what the name holds now is opened and locked instead
    Unknown,      // the name could not be looked at
};

struct NamedLock {
    ChannelFailure failure;  // the lock not taken; nothing else is said then
    NameHolds name = NameHolds::TheLockedFile;
    int hostError = 0;     // why the name could not be looked at
    struct stat named {};  // what the name holds, when it could be looked at
};

// The file behind the descriptor as its fstat gave it, and how its name is looked at (stat, or
// fstatat in its directory): 0, or -1 with errno set.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
};
using NameLook = std::function<int(struct stat& status)>;

// The one way a data file is locked by its name: the dialogue's append, the listing and the
// removal each take the lock on the file they opened, then see whether the name still holds it.
NamedLock lockAsNamed(int descriptor, FileIdentity locked, LockKind kind, const LockWait& wait,
                      const NameLook& lookAtName);

}  // namespace mentry::files
