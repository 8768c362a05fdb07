#pragma once
// A disk of a few pages or a few files, made for one test: a tmpfs mounted on a new directory and
// taken away again at the end. A full disk or one without free inodes is a real file system's
// answer this way, which no device file gives. Mounting needs root; without it `mounted()` is
// false and the test says why it skipped.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <utility>

namespace mentry::test {

class SmallDisk {
  public:
    // `bytes` is rounded up to whole pages by the host; `inodes` counts the root directory too.
    SmallDisk(std::string mountPoint, std::size_t bytes, unsigned inodes)
        : path_(std::move(mountPoint)) {
        if (::mkdir(path_.c_str(), 0777) != 0) return;
        const std::string options =
            "size=" + std::to_string(bytes) + ",nr_inodes=" + std::to_string(inodes) + ",mode=777";
        mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
        ::rmdir(path_.c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& path() const { return path_; }
    std::string filePath(const std::string& name) const { return path_ + "/" + name; }

    bool writeEmpty(const std::string& name) const {
        const int fd = ::open(filePath(name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        return fd >= 0 && ::close(fd) == 0;
    }

    // Writes `name` until the disk refuses more; true when it did.
    bool fill(const std::string& name) const {
        const int fd = ::open(filePath(name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        const char block[4096] = {};
        while (::write(fd, block, sizeof block) > 0) {
        }
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }

  private:
    std::string path_;
    bool mounted_ = false;
};

}  // namespace mentry::test
