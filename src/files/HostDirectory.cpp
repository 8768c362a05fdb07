#include "files/HostDirectory.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <memory>
#include <string_view>

#include "runtime/RaiseError.h"

namespace mentry {
namespace {

// The longest current directory ("\A\B\C") the name rules are shown.
constexpr std::size_t kMaxShownDirectory = 64;

using WorkingDirectory = HostDirectory::WorkingDirectory;

std::optional<std::string> hostWorkingDirectory() {
    std::string buffer(256, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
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

std::optional<WorkingDirectory> readWorkingDirectory() {
    const auto host = hostWorkingDirectory();
    if (!host) return std::nullopt;
    WorkingDirectory directory;
    directory.hostParts = splitHostPath(*host);
    std::size_t shownLength = 0;
    for (auto part = directory.hostParts.rbegin(); part != directory.hostParts.rend(); ++part) {
        std::string shown = shortFormOfHostName(*part);
        shownLength += 1 + shown.size();
        if (shownLength > kMaxShownDirectory) break;
        directory.shownParts.insert(directory.shownParts.begin(), std::move(shown));
    }
    return directory;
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

std::string matchingEntry(const std::string& directory, const std::string& component,
                          bool acceptShortForm) {
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(directory.c_str()), ::closedir);
    if (!listing) return component;
    std::optional<std::string> sameIgnoringCase;
    std::optional<std::string> sameShortForm;
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (name == component) return component;
        if (equalsIgnoringCase(name, component)) {
            keepFirst(sameIgnoringCase, entry->d_name);
        } else if (acceptShortForm && shortFormOfHostName(name) == component) {
            keepFirst(sameShortForm, entry->d_name);
        }
    }
    if (sameIgnoringCase) return *sameIgnoringCase;
    if (sameShortForm) return *sameShortForm;
    return component;
}

std::string joinedHostPath(const std::string& directory, const std::string& name) {
    return directory == "/" ? "/" + name : directory + "/" + name;
}

}  // namespace

const std::optional<WorkingDirectory>& HostDirectory::working() const {
    if (!read_) working_ = readWorkingDirectory();
    read_ = true;
    return working_;
}

std::optional<std::vector<std::string>> HostDirectory::currentDirectory(char drive) const {
    if (drive != kDrive) return std::nullopt;
    const auto& directory = working();
    if (!directory) return std::nullopt;
    return directory->shownParts;
}

std::string HostDirectory::hostPath(const CanonicalName& name) const {
    const auto& working = this->working();
    if (name.drive != kDrive || !working || name.components.empty()) {
        raiseError(errc::DeviceUnavailable);
    }
    const std::size_t directories = name.components.size() - 1;
    const auto& shown = working->shownParts;
    std::size_t shared = 0;
    while (shared < directories && shared < shown.size() &&
           name.components[shared] == shown[shared]) {
        ++shared;
    }
    const std::size_t hostDepth = working->hostParts.size() - (shown.size() - shared);
    std::string path = "/";
    for (std::size_t i = 0; i < hostDepth; ++i)
        path = joinedHostPath(path, working->hostParts[i]);
    for (std::size_t i = shared; i < directories; ++i) {
        path = joinedHostPath(path, matchingEntry(path, name.components[i], true));
    }
    return joinedHostPath(path, matchingEntry(path, name.components.back(), false));
}

}  // namespace mentry
