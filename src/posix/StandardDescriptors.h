#pragma once
// A file opened beside the run's own output: never on standard input, output or error, even when
// one of them was closed at the start, so that what is written to the screen never lands in it.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace mentry::posix {

// `descriptor` itself when it is above standard error (or a failure, -1); else a copy above
// them, the original closed, errno kept from the copy.
inline int awayFromStandardDescriptors(int descriptor) {
    if (descriptor < 0 || descriptor > STDERR_FILENO) return descriptor;
    const int moved = ::fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int failure = errno;
    ::close(descriptor);
    errno = failure;
    return moved;
}

}  // namespace mentry::posix
