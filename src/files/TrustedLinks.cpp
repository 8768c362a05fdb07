#include "files/TrustedLinks.h"
#include "runtime/Translation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace mentry::files {

using runtime::_;
using runtime::fill;

namespace {

// As many links in a row as the kernel follows.
constexpr int kMostLinks = 40;

LinkedEntry split(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The kernel's rule: in a sticky directory that everyone may write to, a link is followed only
// when it belongs to the user who follows it or to the directory's owner.
bool mayFollow(const struct stat& link, const struct stat& directory) {
    const bool shared = (directory.st_mode & S_ISVTX) != 0 && (directory.st_mode & S_IWOTH) != 0;
    const uid_t user = ::geteuid();
    return !shared || link.st_uid == user || link.st_uid == directory.st_uid;
}

}  // namespace

std::variant<LinkedEntry, UntrustedLink> followTrustedLinks(const std::string& name) {
    std::string path = name;
    for (int followed = 0;; ++followed) {
        struct stat link {};
        if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return split(path);
        if (followed == kMostLinks) return UntrustedLink{std::strerror(ELOOP)};
        const LinkedEntry place = split(path);
        struct stat directory {};
        if (::stat(place.directory.c_str(), &directory) != 0)
            return UntrustedLink{std::string(std::strerror(errno)) + " (" + place.directory + ")"};
        if (!mayFollow(link, directory))
            return UntrustedLink{
                fill(_("the symbolic link %s belongs to another user in a directory "
                       "that everyone may write to; it is not followed"),
                     {path})};
        std::vector<char> target(std::size_t(link.st_size > 0 ? link.st_size : 255) + 1);
        ssize_t length;
        while ((length = ::readlink(path.c_str(), target.data(), target.size())) ==
               ssize_t(target.size()))
            target.resize(target.size() * 2);
        if (length < 0) return UntrustedLink{std::string(std::strerror(errno)) + " (" + path + ")"};
        const std::string to(target.data(), std::size_t(length));
        path = to.starts_with('/') || place.directory == "." ? to : place.directory + "/" + to;
    }
}

}  // namespace mentry::files
