#pragma once
// Holds a lock on a file as another run (flock) or another program (a record lock taken with
// fcntl) would: the test process is that other program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

namespace mentry::test {

enum class LockForm { Flock, Fcntl };

inline constexpr LockForm kLockForms[] = {LockForm::Flock, LockForm::Fcntl};

inline const char* nameOf(LockForm form) {
    return form == LockForm::Flock ? "flock" : "fcntl";
}

class HeldLock {
  public:
    explicit HeldLock(const std::string& path, LockForm form = LockForm::Flock)
        : fd_(open(path.c_str(), O_RDWR | O_CLOEXEC)) {
        if (form == LockForm::Flock) {
            EXPECT_EQ(flock(fd_, LOCK_EX), 0);
        } else {
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            EXPECT_EQ(fcntl(fd_, F_SETLK, &whole), 0);
        }
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    ~HeldLock() { release(); }
    int descriptor() const { return fd_; }
    void release() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

  private:
    int fd_;
};

}  // namespace mentry::test
