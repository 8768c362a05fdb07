#pragma once
// A file's extended attributes (its access control list among them) read through its descriptor.
#include <sys/xattr.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

namespace mentry::posix {

// The names of the attributes; empty where the file system keeps none. Nothing, with errno set,
// when the host cannot list them.
inline std::optional<std::vector<std::string>> attributeNames(int fd) {
    std::string names;
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0 && (errno == ENOTSUP || errno == ENOSYS)) return std::vector<std::string>{};
        if (size <= 0) return size == 0 ? std::optional(std::vector<std::string>{}) : std::nullopt;
        names.resize(std::size_t(size));
        const ssize_t got = ::flistxattr(fd, names.data(), names.size());
        if (got < 0 && errno == ERANGE) continue;  // one was added meanwhile
        if (got < 0) return std::nullopt;
        names.resize(std::size_t(got));
        break;
    }
    std::vector<std::string> list;
    for (std::size_t at = 0; at < names.size();) {
        const std::size_t end = names.find('\0', at);
        list.push_back(names.substr(at, end - at));
        at = end == std::string::npos ? names.size() : end + 1;
    }
    return list;
}

// The value of one attribute; nothing, with errno set (ENODATA: the file has none of that name).
inline std::optional<std::string> attributeValue(int fd, const std::string& name) {
    std::string value;
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0) return std::nullopt;
        value.resize(std::size_t(size));
        const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got < 0 && errno == ERANGE) continue;
        if (got < 0) return std::nullopt;
        value.resize(std::size_t(got));
        return value;
    }
}

}  // namespace mentry::posix
