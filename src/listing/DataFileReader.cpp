#include "listing/DataFileReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string_view>

namespace mentry {
namespace {

constexpr std::string_view kDataFileName = "MONSTERS.DAT";
// A run holds its lock only while it writes its line; a lock held longer is another program's.
constexpr int kLockTries = 200;
constexpr long kLockPauseNs = 50'000'000;

bool sameIgnoringCase(std::string_view hostName, std::string_view upperName) {
    if (hostName.size() != upperName.size()) return false;
    for (std::size_t i = 0; i < hostName.size(); ++i) {
        char byte = hostName[i];
        if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
        if (byte != upperName[i]) return false;
    }
    return true;
}

// The name itself when it is there, otherwise the first entry in byte order that differs from it
// only in letter case: the entry the dialogue appends to.
std::string entryName() {
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir("."), ::closedir);
    if (!listing) return std::string(kDataFileName);
    std::optional<std::string> found;
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string_view name = entry->d_name;
        if (name == kDataFileName) return std::string(kDataFileName);
        if (sameIgnoringCase(name, kDataFileName) && (!found || *found > name))
            found = std::string(name);
    }
    return found.value_or(std::string(kDataFileName));
}

// Never on standard input, output or error, even when one of them was closed at the start.
int awayFromStandardDescriptors(int descriptor) {
    if (descriptor < 0 || descriptor > STDERR_FILENO) return descriptor;
    const int moved = ::fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int failure = errno;
    ::close(descriptor);
    errno = failure;
    return moved;
}

bool lockShared(int descriptor) {
    for (int attempt = 0; attempt < kLockTries; ++attempt) {
        if (::flock(descriptor, LOCK_SH | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return true;  // no locks here: read anyway
        const timespec pause{0, kLockPauseNs};
        ::nanosleep(&pause, nullptr);
    }
    return false;
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

std::variant<DataFileContents, DataFileFailure> readDataFile() {
    const std::string name = entryName();
    auto failure = [&name](int error) { return DataFileFailure{name, std::strerror(error)}; };
    // Without O_NONBLOCK a FIFO of that name would wait for a writer.
    const Descriptor file(awayFromStandardDescriptors(
        ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)));
    if (file.get() < 0) return failure(errno);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) return failure(errno);
    if (S_ISDIR(status.st_mode)) return failure(EISDIR);
    if (!S_ISREG(status.st_mode)) return DataFileFailure{name, "not a regular file"};
    if (!lockShared(file.get()))
        return DataFileFailure{name, "locked by another program; try again later"};

    DataFileContents contents{name, {}};
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            return failure(errno);
        }
        contents.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return contents;
}

}  // namespace mentry
