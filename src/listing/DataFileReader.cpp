#include "listing/DataFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "files/FileLock.h"
#include "files/HostDirectory.h"

namespace mentry {
namespace {

constexpr std::string_view kDataFileName = "MONSTERS.DAT";

// Never on standard input, output or error, even when one of them was closed at the start.
int awayFromStandardDescriptors(int descriptor) {
    if (descriptor < 0 || descriptor > STDERR_FILENO) return descriptor;
    const int moved = ::fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int failure = errno;
    ::close(descriptor);
    errno = failure;
    return moved;
}

// A run holds its lock only while it writes its line; a lock held longer is another program's.
bool lockShared(int descriptor) {
    // A result that tests false means the lock was got, hence the negation.
    return !lockWholeFile(descriptor, LockKind::Shared, LockWait{std::chrono::seconds(10), {}});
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
    // The entry the dialogue appends to, found by the same rule.
    const std::string name = matchingHostEntry("", std::string(kDataFileName));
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
