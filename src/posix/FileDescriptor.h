#pragma once
// The one owner of an open file descriptor: closed when it goes, moved but never copied, so that
// no path out of a function (an error raised, an early return) leaves a descriptor open.
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace mentry::posix {

class FileDescriptor {
  public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }

    int get() const { return descriptor_; }
    bool isOpen() const { return descriptor_ >= 0; }

    // Gives the descriptor up without closing it.
    int release() { return std::exchange(descriptor_, -1); }

    // Closes the descriptor held (its failure unseen) and holds `descriptor` instead.
    void reset(int descriptor = -1) {
        const int old = std::exchange(descriptor_, descriptor);
        if (old >= 0) {
            const int kept = errno;
            ::close(old);
            errno = kept;
        }
    }

    // Closes it and tells how that went: 0, or -1 with errno set. Interrupted, the descriptor is
    // closed all the same (Linux frees it before it is interrupted), so EINTR is not a failure
    // and is never retried: a retry could close a descriptor that another open has taken.
    int close() {
        if (descriptor_ < 0) return 0;
        const int result = ::close(release());
        return result != 0 && errno == EINTR ? 0 : result;
    }

  private:
    int descriptor_ = -1;
};

}  // namespace mentry::posix
