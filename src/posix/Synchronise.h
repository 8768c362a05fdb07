#pragma once
// An fsync that a signal's handler may interrupt: tried again until the host answers.
#include <unistd.h>

#include "posix/Retry.h"

namespace mentry::posix {

// 0 once the file is on the disk; else -1 with errno set by the host.
inline int synchronise(int descriptor) {
    int result;
    MENTRY_RETRY(result, ::fsync(descriptor));
    return result;
}

}  // namespace mentry::posix
