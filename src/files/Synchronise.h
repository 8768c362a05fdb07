#pragma once
// An fsync that a signal's handler may interrupt: tried again until the host answers.
#include <unistd.h>

#include <cerrno>

namespace mentry {

// 0 once the file is on the disk; else -1 with errno set by the host.
inline int synchronise(int descriptor) {
    int result;
    do {
        result = ::fsync(descriptor);
    } while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace mentry
