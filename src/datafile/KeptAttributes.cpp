#include "datafile/KeptAttributes.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "posix/ExtendedAttributes.h"
#include "runtime/Translation.h"

namespace mentry::datafile {

using runtime::_;
using runtime::fill;

namespace {

constexpr const char* kAccessList = "system.posix_acl_access";

std::string reasonOf(int error) {
    return std::strerror(error);
}

std::string attributeWords(const std::string& name) {
    if (name == kAccessList) return _("its access control list");
    return fill(_("its extended attribute %s"), {name});
}

std::optional<std::string> keepOwner(const struct stat& old, int to) {
    struct stat created {};
    if (::fstat(to, &created) != 0) return reasonOf(errno);
    if (created.st_uid == old.st_uid && created.st_gid == old.st_gid) return std::nullopt;
    // Only root may give a file away: for anyone else the new file is the user's own, in the
    // old file's group.
    const uid_t owner = ::geteuid() == 0 ? old.st_uid : uid_t(-1);
    if (::fchown(to, owner, old.st_gid) == 0) return std::nullopt;
    const int error = errno;
    if (error == EPERM) {
        return fill(_("its group %s cannot be kept (%s: this user is not in that group)"),
                    {std::to_string(old.st_gid), reasonOf(error)});
    }
    return fill(_("its group %s cannot be kept (%s)"),
                {std::to_string(old.st_gid), reasonOf(error)});
}

std::optional<std::string> keepExtendedAttributes(int from, int to) {
    const auto names = posix::attributeNames(from);
    if (!names) return fill(_("its extended attributes cannot be read (%s)"), {reasonOf(errno)});
    for (const std::string& name : *names) {
        const auto value = posix::attributeValue(from, name);
        if (!value) {
            if (errno == ENODATA) continue;  // taken away meanwhile
            return fill(_("%s cannot be read (%s)"), {attributeWords(name), reasonOf(errno)});
        }
        if (posix::attributeValue(to, name) == value) continue;  // given to every new file
        if (::fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0)
            return fill(_("%s cannot be kept (%s)"), {attributeWords(name), reasonOf(errno)});
    }
    // A directory's default list gives every new file one; the old file had none.
    if (std::find(names->begin(), names->end(), kAccessList) == names->end() &&
        ::fremovexattr(to, kAccessList) != 0 && errno != ENODATA && errno != ENOTSUP)
        return fill(_("an access control list that the file did not have cannot be taken away "
                      "(%s)"),
                    {reasonOf(errno)});
    return std::nullopt;
}

}  // namespace

std::optional<std::string> keepAttributes(int from, const struct stat& old, int to) {
    if (auto failure = keepOwner(old, to)) return failure;
    if (auto failure = keepExtendedAttributes(from, to)) return failure;
    // The mode last: a change of owner strips the set-id bits, and a list set after it would
    // change the group's bits.
    if (::fchmod(to, old.st_mode & 07777) != 0)
        return fill(_("its mode cannot be kept (%s)"), {reasonOf(errno)});
    return std::nullopt;
}

}  // namespace mentry::datafile
