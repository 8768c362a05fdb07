#include "files/FileChannel.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <utility>

#include "files/HostErrors.h"
#include "runtime/WriteAll.h"

namespace mentry {
namespace {

constexpr off_t kEndScanLength = 128;
constexpr char kEndOfFileMark = 0x1A;
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
// Between two tries for a lock that another program holds.
constexpr std::chrono::milliseconds kLockRetry{50};

ChannelFailure transferFailure(int hostError) {
    return {errorForFailedTransfer(hostError), hostError};
}

void cutBack(int descriptor, off_t position) {
    while (::ftruncate(descriptor, position) != 0 && errno == EINTR) {
    }
}

void pause(std::chrono::milliseconds length) {
    const auto nanoseconds = std::chrono::nanoseconds(length).count();
    const timespec wait{time_t(nanoseconds / 1000000000), long(nanoseconds % 1000000000)};
    ::nanosleep(&wait, nullptr);  // a signal ends it early; the caller tries again
}

}  // namespace

void UndoMark::arm(int fd, dev_t fileDevice, ino_t fileInode) noexcept {
    if (armed == 0 && deferEnds != nullptr) deferEnds();
    descriptor = fd;
    device = fileDevice;
    inode = fileInode;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    armed = 1;
}

void UndoMark::disarm() noexcept {
    if (armed == 0) return;
    armed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (resumeEnds != nullptr) resumeEnds();  // a signal that waited may end the process here
}

void UndoMark::undo() const noexcept {
    if (armed == 0) return;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || status.st_dev != device || status.st_ino != inode) {
        return;
    }
    restoreFrom(position);
}

void UndoMark::restoreFrom(off_t at) const noexcept {
    if (at < originalEnd) {
        const char* bytes = original.data() + (at - position);
        std::size_t count = std::size_t(originalEnd - at);
        off_t to = at;
        while (count > 0) {
            const ssize_t written = ::pwrite(descriptor, bytes, count, to);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) break;
            bytes += written;
            to += written;
            count -= std::size_t(written);
        }
    }
    cutBack(descriptor, std::max(at, originalEnd));
}

FileChannel::FileChannel(int number, std::string canonicalName, std::string hostPath,
                         int descriptor, UndoMark* mark)
    : number(number),
      canonicalName(std::move(canonicalName)),
      hostPath(std::move(hostPath)),
      descriptor(descriptor),
      mark(mark != nullptr ? mark : &ownMark) {}

FileChannel::~FileChannel() {
    mark->disarm();
    closeHost();
}

ChannelFailure FileChannel::prepare() {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) return transferFailure(errno);
    device = status.st_dev;
    inode = status.st_ino;
    regularFile = S_ISREG(status.st_mode);
    if (regularFile) return findAppendPosition(status.st_size);
    if (S_ISFIFO(status.st_mode)) {
        // Opened for reading and writing, a pipe would take the line and lose it with the
        // program's own reading end; only another program reading it can receive the line.
        closeHost();
        descriptor = ::open(hostPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (descriptor < 0) return {errc::PathFileAccessError, errno};
        return {};
    }
    // A device that is no disk (one that reports a full disk, say) gets the line as it is; a
    // disk device or anything else cannot hold it.
    if (S_ISCHR(status.st_mode)) return {};
    return {errc::PathFileAccessError, 0};
}

ChannelFailure FileChannel::findAppendPosition(off_t size) {
    appendPosition = size;
    lineEndFirst = false;
    mark->position = mark->originalEnd = size;
    if (size == 0) return {};
    // One byte more than the search covers: the one before the append position.
    std::array<char, kEndScanLength + 1> tail{};
    const off_t start = std::max<off_t>(0, size - off_t(tail.size()));
    ssize_t got;
    do {
        got = ::pread(descriptor, tail.data(), std::size_t(size - start), start);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return transferFailure(errno);
    const off_t searchFrom = std::max<off_t>(0, size - kEndScanLength) - start;
    const auto end = tail.begin() + got;
    const auto endMark =
        std::find(tail.begin() + std::min<off_t>(searchFrom, got), end, kEndOfFileMark);
    appendPosition = start + (endMark - tail.begin());
    mark->position = appendPosition;
    mark->originalEnd = start + got;
    std::copy(endMark, end, mark->original.begin());
    // A last line without its line end is ended first, so the new line never continues it.
    const off_t before = appendPosition - start - 1;
    lineEndFirst = appendPosition > 0 && before >= 0 && tail[std::size_t(before)] != kLineFeed;
    return {};
}

std::size_t FileChannel::take(std::string_view bytes) {
    const std::size_t count = std::min(bytes.size(), kBufferSize - buffered);
    for (std::size_t i = 0; i < count; ++i) {
        const char byte = bytes[i];
        buffer[buffered++] = byte;
        ++taken;
        if (afterCarriageReturn && byte == kLineFeed) takenToLineEnd = taken;
        afterCarriageReturn = byte == kCarriageReturn;
        if (byte == kCarriageReturn) {
            column = 0;
        } else if (static_cast<unsigned char>(byte) >= 0x20) {
            ++column;  // wraps from 255 to 0
        }
    }
    return count;
}

ChannelFailure FileChannel::lockWithin(const LockWait& wait,
                                       std::chrono::steady_clock::time_point until) {
    for (;;) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) break;
        if (errno == EINTR) continue;
        // A file system without locks still gets the line; only concurrent runs lose their guard.
        if (errno != EWOULDBLOCK) break;
        const auto now = std::chrono::steady_clock::now();
        if (now >= until) return {errc::PermissionDenied, EWOULDBLOCK};
        if (wait.tick) wait.tick();
        pause(std::min(kLockRetry, std::chrono::ceil<std::chrono::milliseconds>(until - now)));
    }
    locked = true;
    return {};
}

// The line belongs in the file that the name names when it is written: an editor that saved
// by renaming, or a user who deleted the file, left this channel holding a file nobody reads.
ChannelFailure FileChannel::lockTheNamedFile(const LockWait& wait) {
    if (!regularFile) {
        locked = true;
        return {};
    }
    const auto until = std::chrono::steady_clock::now() + wait.bound;
    struct stat named {};
    for (;;) {
        if (const ChannelFailure failure = lockWithin(wait, until)) return failure;
        if (::stat(hostPath.c_str(), &named) == 0) {
            if (named.st_dev == device && named.st_ino == inode) break;
        } else if (errno != ENOENT) {
            // The name cannot be looked at: the file this channel has is the best it knows.
            if (::fstat(descriptor, &named) != 0) return transferFailure(errno);
            break;
        }
        if (const ChannelFailure failure = reopen()) return failure;
        if (!regularFile) {
            locked = true;
            return {};
        }
    }
    // Another run may have appended since the open.
    return findAppendPosition(named.st_size);
}

ChannelFailure FileChannel::reopen() {
    closeHost();
    locked = false;
    int fd;
    do {
        fd = ::open(hostPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return {errorForFailedOpen(errno), errno};
    descriptor = fd;
    return prepare();
}

ChannelFailure FileChannel::writeOut(const LockWait& wait) {
    if (buffered == 0) return {};
    if (!locked) {
        try {
            if (const ChannelFailure failure = lockTheNamedFile(wait)) return failed(failure);
        } catch (...) {
            undo();  // the run ends while it waits: its line is not written
            throw;
        }
    }
    const std::size_t count = std::exchange(buffered, 0);
    if (wroteOut || !lineEndFirst) return writeAll(buffer.data(), count);
    std::array<char, kBufferSize + kLineEnd.size()> first{};
    std::copy(kLineEnd.begin(), kLineEnd.end(), first.begin());
    std::copy_n(buffer.begin(), count, first.begin() + kLineEnd.size());
    return writeAll(first.data(), count + kLineEnd.size());
}

ChannelFailure FileChannel::writeAll(const char* bytes, std::size_t count) {
    if (!wroteOut) {
        startPosition = appendPosition;
        if (regularFile) mark->arm(descriptor, device, inode);
    }
    while (count > 0) {
        const ssize_t written = regularFile ? ::pwrite(descriptor, bytes, count, appendPosition)
                                            : ::write(descriptor, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return failed(transferFailure(errno));
        if (written == 0) return failed({errc::DiskFull, ENOSPC});
        wroteOut = true;
        appendPosition += written;
        bytes += written;
        count -= std::size_t(written);
    }
    return {};
}

ChannelFailure FileChannel::synchronise() {
    int result;
    do {
        result = ::fsync(descriptor);
    } while (result != 0 && errno == EINTR);
    // EINVAL and EROFS: a device or pipe that has nothing to synchronise.
    if (result != 0 && errno != EINVAL && errno != EROFS) return failed(transferFailure(errno));
    return {};
}

void FileChannel::dropUnfinishedLine() {
    if (taken == takenToLineEnd) return;
    if (takenToLineEnd == 0) {
        undo();
        return;
    }
    const std::uint64_t unfinished = taken - takenToLineEnd;
    if (unfinished > buffered && regularFile) {
        appendPosition -= off_t(unfinished - buffered);
        mark->restoreFrom(appendPosition);
    }
    buffered -= std::size_t(std::min<std::uint64_t>(unfinished, buffered));
    taken = takenToLineEnd;
    afterCarriageReturn = false;
}

void FileChannel::undo() {
    buffered = 0;
    taken = takenToLineEnd = 0;
    afterCarriageReturn = false;
    if (wroteOut && regularFile && descriptor >= 0) {
        mark->restoreFrom(startPosition);
        appendPosition = startPosition;
    }
    wroteOut = false;
    mark->disarm();
}

ChannelFailure FileChannel::failed(ChannelFailure failure) {
    undo();
    return failure;
}

ChannelFailure FileChannel::finish(const LockWait& wait) {
    dropUnfinishedLine();
    ChannelFailure failure = writeOut(wait);
    if (!failure && wroteOut) failure = synchronise();
    // The lines are on the disk (or undone): nothing is left for a signal to take back.
    mark->disarm();
    const ChannelFailure closeFailure = closeHost();
    return failure ? failure : closeFailure;
}

ChannelFailure FileChannel::closeHost() {
    if (descriptor < 0) return {};
    const int result = ::close(std::exchange(descriptor, -1));
    // After EINTR the descriptor is closed all the same.
    if (result != 0 && errno != EINTR) return transferFailure(errno);
    return {};
}

}  // namespace mentry
