#include "files/HostDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>
#include <variant>

#include "files/TrustedLinks.h"
#include "posix/Retry.h"
#include "runtime/RaiseError.h"

namespace mentry::files {

using runtime::raiseError;

namespace {

// The host's current directory; nothing when it cannot be read (it was removed, say), no parts
// at all when it is too long for the host to name.
std::optional<std::string> hostWorkingDirectory() {
    std::string buffer(256, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno == ENAMETOOLONG) return std::string();
        if (errno != ERANGE) return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(buffer.find('\0'));
    return buffer;
}

std::vector<std::string> splitHostPath(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The deepest parts of the host's current directory that fit, in 8.3 form.
std::optional<std::vector<std::string>> readShownDirectory() {
    const auto host = hostWorkingDirectory();
    if (!host) return std::nullopt;
    const std::vector<std::string> hostParts = splitHostPath(*host);
    std::vector<std::string> shown;
    std::size_t shownLength = 0;
    for (auto part = hostParts.rbegin(); part != hostParts.rend(); ++part) {
        std::string shortForm = shortFormOfHostName(*part);
        shownLength += 1 + shortForm.size();
        if (shownLength > kMaxShownDirectory) break;
        shown.insert(shown.begin(), std::move(shortForm));
    }
    return shown;
}

bool equalsIgnoringCase(std::string_view hostName, std::string_view upperName) {
    if (hostName.size() != upperName.size()) return false;
    for (std::size_t i = 0; i < hostName.size(); ++i) {
        char byte = hostName[i];
        if (byte >= 'a' && byte <= 'z') byte = char(byte - 'a' + 'A');
        if (byte != upperName[i]) return false;
    }
    return true;
}

// Keeps the first in byte order of the candidates, so that the choice does not depend on the
// order in which the host lists a directory.
void keepFirst(std::optional<std::string>& kept, const char* candidate) {
    if (!kept || *kept > candidate) kept = candidate;
}

std::string joinedHostPath(const std::string& directory, const std::string& name) {
    return directory.empty() ? name : directory + "/" + name;
}

posix::FileDescriptor openDirectory(const std::string& directory) {
    return posix::FileDescriptor(::open(directory.empty() ? "." : directory.c_str(),
                                        O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC));
}

// Calls `visit` with each name in the open directory until it returns true. Read with the host's
// directory call on a buffer of its own: the library's directory stream would look at the
// directory's status first, once more at every start.
template <typename Visit>
void visitEntries(const posix::FileDescriptor& directory, Visit visit) {
    if (!directory.isOpen()) return;
    alignas(dirent64) char buffer[8192];
    for (bool found = false; !found;) {
        ssize_t got;
        MENTRY_RETRY(got, ::getdents64(directory.get(), buffer, sizeof buffer));
        if (got <= 0) break;
        for (ssize_t at = 0; at < got && !found;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            found = visit(entry->d_name);
        }
    }
}

// An entry of exactly this name, whatever it is (a dangling link too).
bool entryExists(const std::string& path) {
    struct stat status {};
    return ::fstatat(AT_FDCWD, path.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

int openHost(const std::string& path, int flags) {
    int descriptor;
    MENTRY_RETRY(descriptor, ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666));
    return descriptor;
}

// The rule of matchingHostEntry, the exact name found among the entries too (a dangling link,
// say): a directory that cannot be read has no other match.
std::string entryAmong(const posix::FileDescriptor& directory, const std::string& component,
                       bool acceptShortForm) {
    std::optional<std::string> sameIgnoringCase;
    std::optional<std::string> sameShortForm;
    bool exact = false;
    visitEntries(directory, [&](const char* entryName) {
        const std::string_view name = entryName;
        if (name == "." || name == "..") return false;
        if (name == component) {
            exact = true;
            return true;
        }
        if (equalsIgnoringCase(name, component)) {
            keepFirst(sameIgnoringCase, entryName);
        } else if (acceptShortForm && shortFormOfHostName(name) == component) {
            keepFirst(sameShortForm, entryName);
        }
        return false;
    });
    if (exact) return component;
    if (sameIgnoringCase) return *sameIgnoringCase;
    if (sameShortForm) return *sameShortForm;
    return component;
}

// A symbolic link is followed only where the kernel's rule for sticky directories that everyone
// may write to lets it be, also where the rule is switched off: another user's link planted in
// /tmp could aim the line at any file of this user's. A refused link fails as the kernel fails
// it. Tried without following first, so that a name that is no link costs nothing more.
int openFollowingTrustedLinks(const std::string& path, int flags) {
    const int descriptor = openHost(path, flags | O_NOFOLLOW);
    if (descriptor >= 0 || errno != ELOOP) return descriptor;
    if (std::holds_alternative<UntrustedLink>(followTrustedLinks(path))) {
        errno = EACCES;
        return -1;
    }
    return openHost(path, flags);
}

}  // namespace

std::string HostLocation::pathOf(const std::string& entry) const {
    return joinedHostPath(directory, entry);
}

std::string matchingHostEntry(const std::string& directory, const std::string& component,
                              bool acceptShortForm) {
    // The exact name wins over every other match: when it is there the directory is not read.
    if (entryExists(joinedHostPath(directory, component))) return component;
    return entryAmong(openDirectory(directory), component, acceptShortForm);
}

const std::optional<std::vector<std::string>>& HostDirectory::shown() const {
    if (!read_) {
        shown_ = readShownDirectory();
        read_ = true;
    }
    return shown_;
}

std::optional<std::vector<std::string>> HostDirectory::currentDirectory(char drive) const {
    if (drive != kDrive) return std::nullopt;
    return shown();
}

OpenedHostFile openNamedEntry(const HostLocation& location, int access) {
    OpenedHostFile file;
    file.path = location.pathOf(location.component);
    file.descriptor.reset(openFollowingTrustedLinks(file.path, access));
    if (file.descriptor.isOpen() || errno != ENOENT) {
        file.hostError = file.descriptor.isOpen() ? 0 : errno;
        return file;
    }
    // The exact name opens nothing: it is missing, or a link to a missing file, which the
    // directory's entries show as the exact name.
    posix::FileDescriptor directory = openDirectory(location.directory);
    const std::string entry = entryAmong(directory, location.component, false);
    if (entry != location.component) {
        file.path = location.pathOf(entry);
        file.descriptor.reset(openFollowingTrustedLinks(file.path, access));
    } else {
        file.descriptor.reset(openFollowingTrustedLinks(file.path, access | O_CREAT | O_EXCL));
        // No descriptor left beside the directory's: the file matters more than a durable entry,
        // which the host's own care must then see to.
        if (!file.descriptor.isOpen() && errno == EMFILE && directory.isOpen()) {
            directory.reset();
            file.descriptor.reset(openFollowingTrustedLinks(file.path, access | O_CREAT | O_EXCL));
        }
        file.created = file.descriptor.isOpen();
        // A link to a missing file, or a file made by someone else meanwhile: the name is there
        // now and gets the line, but its directory entry is not this run's.
        if (!file.descriptor.isOpen() && errno == EEXIST)
            file.descriptor.reset(openFollowingTrustedLinks(file.path, access | O_CREAT));
    }
    file.hostError = file.descriptor.isOpen() ? 0 : errno;
    if (file.created) file.directory = std::move(directory);
    return file;
}

HostLocation HostDirectory::location(const CanonicalName& name) const {
    if (name.belowCurrentDirectory) return locationBelow("", name.components);
    const auto& current = shown();
    if (name.drive != kDrive || !current || name.components.empty()) {
        raiseError(runtime::errc::DeviceUnavailable);
    }
    const std::size_t directories = name.components.size() - 1;
    std::size_t shared = 0;
    while (shared < directories && shared < current->size() &&
           name.components[shared] == (*current)[shared]) {
        ++shared;
    }
    // Up from the current directory to the last directory the name shares with it, then down.
    std::string path;
    for (std::size_t up = shared; up < current->size(); ++up)
        path = joinedHostPath(path, "..");
    return locationBelow(std::move(path),
                         {name.components.begin() + std::ptrdiff_t(shared), name.components.end()});
}

// Down from `path` through the directories the components name, the file's last.
HostLocation HostDirectory::locationBelow(std::string path,
                                          const std::vector<std::string>& components) {
    for (std::size_t i = 0; i + 1 < components.size(); ++i) {
        path = joinedHostPath(path, matchingHostEntry(path, components[i], true));
    }
    return {std::move(path), components.back()};
}

}  // namespace mentry::files
