#pragma once
// Bytes of one file copied into another by the kernel, without passing through the program, and
// the holes of a sparse file left as holes: a range that was never written is not written now,
// so that a copy takes no more of the disk than the original does.
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "posix/Retry.h"

namespace mentry::posix {

namespace detail {

// Through the program's memory, a piece at a time: for a file system that cannot copy by itself.
inline bool copyThroughMemory(int in, off_t from, off_t count, int out, off_t to) {
    std::vector<char> piece(std::size_t(std::min<off_t>(count, off_t{256} * 1024)));
    while (count > 0) {
        ssize_t got;
        MENTRY_RETRY(got, ::pread(in, piece.data(),
                                  std::size_t(std::min<off_t>(count, off_t(piece.size()))), from));
        if (got < 0) return false;
        if (got == 0) {
            errno = EIO;  // the file ends before the bytes that were there under the lock
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            ssize_t written;
            MENTRY_RETRY(written, ::pwrite(out, piece.data() + done, std::size_t(got - done), to));
            if (written < 0) return false;
            if (written == 0) {
                errno = ENOSPC;
                return false;
            }
            done += written;
            to += written;
        }
        from += got;
        count -= got;
    }
    return true;
}

inline bool copyBytes(int in, off_t from, off_t count, int out, off_t to) {
    while (count > 0) {
        ssize_t copied;
        MENTRY_RETRY(copied, ::copy_file_range(in, &from, out, &to, std::size_t(count), 0));
        if (copied < 0 &&
            (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL))
            return copyThroughMemory(in, from, count, out, to);
        if (copied < 0) return false;
        if (copied == 0) {
            errno = EIO;
            return false;
        }
        count -= copied;
    }
    return true;
}

}  // namespace detail

// `count` bytes of `in` from `from` into `out` at `to`; the holes among them are skipped, so they
// read as zeros there too once `out` is long enough. False with errno set.
inline bool copyKeepingHoles(int in, off_t from, off_t count, int out, off_t to) {
    const off_t end = from + count;
    for (off_t at = from; at < end;) {
        off_t data = ::lseek(in, at, SEEK_DATA);
        off_t hole = end;
        if (data < 0 && errno == ENXIO) return true;  // a hole up to the end of the file
        if (data < 0) {
            if (errno != EINVAL && errno != EOPNOTSUPP) return false;
            data = at;  // a file system that cannot tell: every byte is data
        } else {
            hole = ::lseek(in, data, SEEK_HOLE);
            if (hole < 0) hole = end;
        }
        if (data >= end) return true;
        hole = std::min(hole, end);
        if (!detail::copyBytes(in, data, hole - data, out, to + (data - from))) return false;
        at = hole;
    }
    return true;
}

}  // namespace mentry::posix
