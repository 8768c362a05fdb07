#pragma once
// Writing to a descriptor until every byte is out. It uses write(2) alone, so that a signal
// handler may use it too.
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace mentry::posix {

// Writes all of `bytes` to `fd`, again after a signal cut a write short. False when the
// descriptor takes no more (closed, full, its reader gone): the rest is dropped.
inline bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace mentry::posix
