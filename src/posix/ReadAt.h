#pragma once
// Reading from a place in a file until the bytes asked for are in or the file ends, again after
// a signal cut a read short.
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace mentry::posix {

// Up to `count` bytes from `offset` into `into`: how many, fewer only at the end of the file;
// -1 with errno set when a read fails.
inline long readAt(int fd, std::size_t offset, char* into, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got =
            ::pread(fd, into + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<long>(done);
}

}  // namespace mentry::posix
