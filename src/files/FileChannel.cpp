#include "files/FileChannel.h"
#include "runtime/LineEnd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "files/FileReasons.h"
#include "files/HostErrors.h"
#include "files/TextEnd.h"
#include "posix/Retry.h"
#include "posix/Synchronise.h"
#include "runtime/Diagnostic.h"
#include "runtime/Translation.h"

namespace mentry::files {

using runtime::_;
using runtime::diagnose;
using runtime::fill;

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr std::string_view kLineFeedOnly = "\n";

ChannelFailure transferFailure(int hostError) {
    return {errorForFailedTransfer(hostError), hostError};
}

void cutBack(int descriptor, off_t position) {
    int result;
    MENTRY_RETRY(result, ::ftruncate(descriptor, position));
    static_cast<void>(result);  // a file that cannot be cut back keeps what it has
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

void UndoMark::stand() noexcept {
    if (linesStand != nullptr) linesStand();
    std::atomic_signal_fence(std::memory_order_seq_cst);
    disarm();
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
        auto count = std::size_t(originalEnd - at);
        off_t to = at;
        while (count > 0) {
            ssize_t written;
            MENTRY_RETRY(written, ::pwrite(descriptor, bytes, count, to));
            if (written <= 0) break;
            bytes += written;
            to += written;
            count -= std::size_t(written);
        }
    }
    cutBack(descriptor, std::max(at, originalEnd));
}

FileChannel::FileChannel(CanonicalName name, HostLocation location, OpenedHostFile file,
                         UndoMark* mark)
    : canonicalName_(std::move(name)),
      location_(std::move(location)),
      hostPath_(std::move(file.path)),
      descriptor_(std::move(file.descriptor)),
      created_(file.created),
      directory_(std::move(file.directory)),
      mark_(mark != nullptr ? mark : &ownMark_) {}

FileChannel::~FileChannel() {
    mark_->disarm();
    closeHost();
}

ChannelFailure FileChannel::prepare() {
    struct stat status {};
    if (::fstat(descriptor_.get(), &status) != 0) return transferFailure(errno);
    device_ = status.st_dev;
    inode_ = status.st_ino;
    regularFile_ = S_ISREG(status.st_mode);
    if (regularFile_) return findAppendPosition(status.st_size);
    if (S_ISFIFO(status.st_mode)) {
        // Opened for reading and writing, a pipe would take the line and lose it with the
        // program's own reading end; only another program reading it can receive the line.
        closeHost();
        descriptor_.reset(::open(hostPath_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (!descriptor_.isOpen()) return {runtime::errc::PathFileAccessError, errno};
        return {};
    }
    // A terminal would show the line, a null or zero device swallow it, a disk device be
    // overwritten: only a disk file or a pipe that someone reads can keep it.
    return {runtime::errc::PathFileAccessError, 0, kNotARegularFile};
}

ChannelFailure FileChannel::findAppendPosition(off_t size) {
    sizeSeen_ = appendPosition_ = size;
    endMarkFound_ = false;
    lineEndFirst_ = {};
    mark_->position = mark_->originalEnd = size;
    if (size == 0) return {};
    // One byte more than the search covers: the one before the append position.
    std::array<char, kTextEndWindow + 1> tail{};
    const off_t start = std::max<off_t>(0, size - off_t(tail.size()));
    ssize_t got;
    MENTRY_RETRY(got, ::pread(descriptor_.get(), tail.data(), std::size_t(size - start), start));
    if (got < 0) return transferFailure(errno);
    auto* const end = tail.begin() + got;
    const std::size_t textEnd = textEndIn({tail.data(), std::size_t(got)});
    auto* const endMark = textEnd == std::string_view::npos ? end : tail.begin() + off_t(textEnd);
    endMarkFound_ = endMark != end;
    appendPosition_ = start + (endMark - tail.begin());
    mark_->position = appendPosition_;
    mark_->originalEnd = start + got;
    std::copy(endMark, end, mark_->original.begin());
    // A last line without its line end is ended first, so the new line never continues it; one
    // that ends in a CR needs only the LF.
    const off_t before = appendPosition_ - start - 1;
    if (appendPosition_ > 0 && before >= 0) {
        const char last = tail[std::size_t(before)];
        if (last == kCarriageReturn) {
            lineEndFirst_ = kLineFeedOnly;
        } else if (last != kLineFeed) {
            lineEndFirst_ = runtime::kLineEnd;
        }
    }
    return {};
}

std::size_t FileChannel::take(std::string_view bytes) {
    const std::size_t count = std::min(bytes.size(), kBufferSize - buffered_);
    for (std::size_t i = 0; i < count; ++i) {
        const char byte = bytes[i];
        buffer_[buffered_++] = byte;
        ++taken_;
        if (afterCarriageReturn_ && byte == kLineFeed) takenToLineEnd_ = taken_;
        afterCarriageReturn_ = byte == kCarriageReturn;
        if (byte == kCarriageReturn) {
            column_ = 0;
        } else if (static_cast<unsigned char>(byte) >= 0x20) {
            ++column_;  // wraps from 255 to 0
        }
    }
    return count;
}

// The line belongs in the file that the name names when it is written: an editor that saved
// by renaming, or a user who deleted the file or renamed it to another letter case, left this
// channel holding a file nobody reads. The name is looked up by the same rule as at the open.
ChannelFailure FileChannel::lockTheNamedFile(const LockWait& wait) {
    if (!regularFile_) {
        locked_ = true;
        return {};
    }
    struct stat named {};
    const auto lookAtName = [this](struct stat& status) {
        return ::stat(hostPath_.c_str(), &status);
    };
    for (;;) {
        const NamedLock lock = lockAsNamed(descriptor_.get(), {device_, inode_},
                                           LockKind::Exclusive, wait, lookAtName);
        if (lock.failure) return lock.failure;
        locked_ = true;
        named = lock.named;
        if (lock.name == NameHolds::TheLockedFile) break;
        if (lock.name == NameHolds::Unknown) {
            // The name cannot be looked at: the file this channel has is the best it knows.
            if (::fstat(descriptor_.get(), &named) != 0) return transferFailure(errno);
            break;
        }
        if (const ChannelFailure failure = reopen()) return failure;
        if (!regularFile_) {
            locked_ = true;
            return {};
        }
    }
    // Another run may have appended since the open; without a 0x1A to write over, an unchanged
    // size means nobody has.
    if (named.st_size == sizeSeen_ && !endMarkFound_) return {};
    return findAppendPosition(named.st_size);
}

ChannelFailure FileChannel::reopen() {
    closeHost();
    locked_ = false;
    OpenedHostFile file = openNamedEntry(location_, O_RDWR);
    if (!file.descriptor.isOpen()) return {errorForFailedOpen(file.hostError), file.hostError};
    descriptor_ = std::move(file.descriptor);
    hostPath_ = std::move(file.path);
    created_ = file.created;
    directory_ = std::move(file.directory);
    return prepare();
}

ChannelFailure FileChannel::writeOut(const LockWait& wait) {
    if (holdsUntilClose_) return hold();
    return lockAndWriteOut(wait);
}

// The line end that the file's last line lacks is put in front once the lock is held: only then
// is the file's end known for sure.
ChannelFailure FileChannel::hold() {
    try {
        held_.append(buffer_.data(), std::exchange(buffered_, 0));
    } catch (const std::bad_alloc&) {
        return failed({runtime::errc::OutOfMemory, 0});
    }
    return {};
}

ChannelFailure FileChannel::lockAndWriteOut(const LockWait& wait) {
    if (buffered_ == 0 && held_.empty()) return {};
    if (!locked_) {
        try {
            if (const ChannelFailure failure = lockTheNamedFile(wait)) return failed(failure);
            if (holdsUntilClose_ && !held_.empty()) held_.insert(0, lineEndFirst_);
        } catch (...) {
            undo();  // the run ends while it waits: its line is not written
            throw;
        }
    }
    return writeWholeLines(false);
}

// With `all`, also what follows the last line end (there is none once the unfinished line has
// been dropped). Whatever reaches the file goes in one write, the missing line end in front.
ChannelFailure FileChannel::writeWholeLines(bool all) {
    const std::string_view before = wroteOut_ ? std::string_view() : lineEndFirst_;
    if (held_.empty() && before.empty() && (all || takenToLineEnd_ == taken_)) {
        return writeAll(buffer_.data(), std::exchange(buffered_, 0));
    }
    try {
        if (held_.empty()) held_ = before;
        held_.append(buffer_.data(), std::exchange(buffered_, 0));
    } catch (const std::bad_alloc&) {
        return failed({runtime::errc::OutOfMemory, 0});
    }
    std::size_t whole = held_.size();
    if (!all) {
        const std::size_t lineEnd = held_.rfind(runtime::kLineEnd);
        whole = lineEnd == std::string::npos ? 0 : lineEnd + runtime::kLineEnd.size();
    }
    if (whole == 0) return {};
    const ChannelFailure failure = writeAll(held_.data(), whole);
    held_.erase(0, whole);
    return failure;
}

ChannelFailure FileChannel::writeAll(const char* bytes, std::size_t count) {
    if (count == 0) return {};
    if (!wroteOut_) {
        startPosition_ = appendPosition_;
        if (regularFile_) mark_->arm(descriptor_.get(), device_, inode_);
    }
    while (count > 0) {
        ssize_t written;
        MENTRY_RETRY(written, regularFile_
                                  ? ::pwrite(descriptor_.get(), bytes, count, appendPosition_)
                                  : ::write(descriptor_.get(), bytes, count));
        if (written < 0) return failed(transferFailure(errno));
        if (written == 0) return failed({runtime::errc::DiskFull, ENOSPC});
        wroteOut_ = true;
        appendPosition_ += written;
        bytes += written;
        count -= std::size_t(written);
    }
    return {};
}

// Bytes that stood after the end-of-file mark were never part of the text; the lines written
// over the mark must not make the rest of them a broken line of it.
ChannelFailure FileChannel::cutAfterLines() {
    if (!regularFile_ || !endMarkFound_ || appendPosition_ >= mark_->originalEnd) return {};
    int result;
    MENTRY_RETRY(result, ::ftruncate(descriptor_.get(), appendPosition_));
    if (result != 0) return failed(transferFailure(errno));
    return {};
}

ChannelFailure FileChannel::synchronise() {
    const int result = posix::synchronise(descriptor_.get());
    // EINVAL and EROFS: a pipe that has nothing to synchronise.
    if (result != 0 && errno != EINVAL && errno != EROFS) return failed(transferFailure(errno));
    return {};
}

void FileChannel::warnOfUnsynchronisedName(const ChannelFailure& failure) const {
    if (::isatty(STDERR_FILENO) != 0) return;
    diagnose(hostPath_, fill(_("the line is on the disk, but the new file's name could not be put "
                               "there (%s): a crash may lose the file"),
                             {std::strerror(failure.hostError)}));
}

// A file this channel made is found after a crash only when its directory entry is on the disk.
ChannelFailure FileChannel::synchroniseNewName() const {
    // A directory that could not be read when the file was made in it: the host's own care must
    // do.
    if (!created_ || !regularFile_ || !directory_.isOpen()) return {};
    const int result = posix::synchronise(directory_.get());
    const int failure = errno;
    if (result != 0 && failure != EINVAL && failure != EROFS) return transferFailure(failure);
    return {};
}

void FileChannel::dropUnfinishedLine() {
    if (taken_ == takenToLineEnd_) return;
    std::uint64_t unfinished = taken_ - takenToLineEnd_;
    const auto fromBuffer = std::size_t(std::min<std::uint64_t>(unfinished, buffered_));
    buffered_ -= fromBuffer;
    unfinished -= fromBuffer;
    // The rest of it waits among the held bytes: no part of an unfinished line is in the file.
    held_.resize(held_.size() - std::size_t(std::min<std::uint64_t>(unfinished, held_.size())));
    if (held_.size() == lineEndFirst_.size() && !wroteOut_ && !holdsUntilClose_) held_.clear();
    taken_ = takenToLineEnd_;
    afterCarriageReturn_ = false;
}

void FileChannel::undo() {
    buffered_ = 0;
    held_.clear();
    taken_ = takenToLineEnd_ = 0;
    afterCarriageReturn_ = false;
    if (wroteOut_ && regularFile_ && descriptor_.isOpen()) {
        mark_->restoreFrom(startPosition_);
        appendPosition_ = startPosition_;
    }
    wroteOut_ = false;
    mark_->disarm();
}

ChannelFailure FileChannel::failed(ChannelFailure failure) {
    undo();
    return failure;
}

ChannelFailure FileChannel::finish(const LockWait& wait) {
    dropUnfinishedLine();
    ChannelFailure failure;
    if (buffered_ > 0 || !held_.empty()) {
        if (!locked_) failure = lockAndWriteOut(wait);
        if (!failure) failure = writeWholeLines(true);
    }
    if (!failure && wroteOut_) failure = cutAfterLines();
    if (!failure && wroteOut_) failure = synchronise();
    // The lines are on the disk (or undone): nothing is left for a signal to take back, also
    // while the name of a file the channel made follows them there.
    const bool onTheDisk = !failure && wroteOut_;
    if (onTheDisk) {
        mark_->stand();
        // A directory that fails to follow loses the line only in a crash, and a run that
        // reported it unwritten would have it added twice.
        if (const ChannelFailure named = synchroniseNewName()) warnOfUnsynchronisedName(named);
    } else {
        mark_->disarm();
    }
    const ChannelFailure closeFailure = closeHost();
    if (failure) return failure;
    if (!closeFailure) return {};
    // After the synchronisation the host has the lines; a close that fails then loses nothing.
    if (onTheDisk) {
        warnOfFailedClose(closeFailure);
        return {};
    }
    return closeFailure;
}

void FileChannel::warnOfFailedClose(const ChannelFailure& failure) const {
    // On a terminal the screen is in use; the warning is for a caller that keeps standard error.
    if (::isatty(STDERR_FILENO) != 0) return;
    diagnose(hostPath_, fill(_("closing it failed (%s); the line is on the disk"),
                             {std::strerror(failure.hostError)}));
}

ChannelFailure FileChannel::closeHost() {
    directory_.reset();
    if (descriptor_.close() != 0) return transferFailure(errno);
    return {};
}

}  // namespace mentry::files
