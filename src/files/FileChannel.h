#pragma once
// One open channel: the host file, where the next bytes go in it, and the 512-byte buffer.
// Operations report failure as a `ChannelFailure` (code 0 for none); the channel table raises it,
// after it has decided whether the channel survives.
//
// A channel adds whole lines to its file, or nothing: the bytes after its last line end never
// reach the file, and a failure while it writes cuts the file back to where this channel began.
#include <sys/types.h>

#include <array>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/FileLock.h"
#include "files/FileName.h"
#include "files/HostDirectory.h"
#include "files/TextEnd.h"
#include "posix/FileDescriptor.h"

namespace mentry::files {

// How to put a file back as it was before a channel wrote to it: where the channel's bytes
// begin, and the file's bytes from there to its old end (at most the 128 bytes after a 0x1A).
// Fixed storage, so that a handler of a signal that ends the process can use it; the channel arms
// it before its first byte reaches the file and disarms it once its lines are on the disk or
// undone.
struct UndoMark {
    static constexpr std::size_t kMaxOriginal = kTextEndWindow;

    volatile std::sig_atomic_t armed = 0;
    // Run as the mark is armed and as it is disarmed: the signals that a handler would not
    // bring here wait meanwhile. None: every signal that ends the process reaches `undo`.
    void (*deferEnds)() = nullptr;
    void (*resumeEnds)() = nullptr;
    // Run as the lines are on the disk, before the mark is disarmed (see `stand`).
    void (*linesStand)() = nullptr;
    int descriptor = -1;
    dev_t device = 0;
    ino_t inode = 0;
    off_t position = 0;
    off_t originalEnd = 0;
    std::array<char, kMaxOriginal> original{};

    void arm(int fd, dev_t fileDevice, ino_t fileInode) noexcept;
    void disarm() noexcept;
    // The lines are on the disk: told first, so that a signal from then on leaves them be, then
    // disarmed.
    void stand() noexcept;
    // The file as if the channel's output had ended at `at` (from `position` on). System calls
    // only: async-signal-safe.
    void restoreFrom(off_t at) const noexcept;
    // From a handler, also after a crash: only when the descriptor still holds the channel's
    // file, so that a mark that a fault damaged writes nothing elsewhere. Async-signal-safe.
    void undo() const noexcept;
};

class FileChannel {
  public:
    static constexpr std::size_t kBufferSize = 512;
    static constexpr int kWidth = 255;  // unlimited: a file channel never breaks a line

    // `file` is the open host file that `location` led to; `mark`: where a signal's handler finds
    // this channel, none to use a mark of its own.
    FileChannel(CanonicalName name, HostLocation location, OpenedHostFile file, UndoMark* mark);
    ~FileChannel();  // closes the host file if it is still open, without writing out
    FileChannel(const FileChannel&) = delete;
    FileChannel& operator=(const FileChannel&) = delete;

    const CanonicalName& canonicalName() const { return canonicalName_; }
    bool sameFileAs(const FileChannel& other) const {
        return device_ == other.device_ && inode_ == other.inode_;
    }
    bool usesMark(const UndoMark* mark) const { return mark_ == mark; }
    // Every byte is held until the close, where all of it goes to the file in one write: many
    // lines that must reach the file together or not at all, also when a kill leaves no handler
    // to undo a part of them.
    void holdUntilClose() { holdsUntilClose_ = true; }

    // Reads the host file's identity and finds the append position: the first 0x1A among the
    // last 128 bytes, or the end of the file. Refuses what cannot hold a line.
    ChannelFailure prepare();
    bool bufferFull() const { return buffered_ == kBufferSize; }
    // Takes as many of the bytes as fit; returns how many.
    std::size_t take(std::string_view bytes);
    // Hands the buffer to the host. The buffer counts as empty from then on; the lines that are
    // whole reach the file at the append position in one write, and an unfinished line waits
    // for its end, so that no process end can leave part of a line in the file. A failure cuts
    // the file back to where this channel began.
    ChannelFailure writeOut(const LockWait& wait);
    // Drops the unfinished last line, writes out, puts the bytes on the disk and closes the host
    // file; it is closed whatever fails.
    ChannelFailure finish(const LockWait& wait);
    // Drops what is buffered and cuts the file back to where this channel began.
    void undo();

  private:
    ChannelFailure lockAndWriteOut(const LockWait& wait);
    ChannelFailure hold();
    ChannelFailure findAppendPosition(off_t size);
    ChannelFailure lockTheNamedFile(const LockWait& wait);
    ChannelFailure reopen();
    ChannelFailure writeWholeLines(bool all);
    ChannelFailure writeAll(const char* bytes, std::size_t count);
    ChannelFailure cutAfterLines();
    ChannelFailure synchronise();
    ChannelFailure synchroniseNewName() const;
    void warnOfUnsynchronisedName(const ChannelFailure& failure) const;
    void dropUnfinishedLine();
    ChannelFailure failed(ChannelFailure failure);
    ChannelFailure closeHost();
    void warnOfFailedClose(const ChannelFailure& failure) const;

    CanonicalName canonicalName_;
    HostLocation location_;
    std::string hostPath_;  // the entry in use, relative to the current directory
    posix::FileDescriptor descriptor_;
    bool created_;  // by this channel: its directory entry goes to the disk with the line
    posix::FileDescriptor directory_;  // where it was made, open from the open to the close
    dev_t device_ = 0;
    ino_t inode_ = 0;
    bool regularFile_ = true;
    off_t sizeSeen_ = 0;  // when the append position was last found
    bool endMarkFound_ = false;
    off_t appendPosition_ = 0;
    // Where this channel's first byte went, and what must come before it: the line end that the
    // file's last line was left without, or the LF that a last line ending in a lone CR lacks.
    off_t startPosition_ = 0;
    std::string_view lineEndFirst_;
    // From the first write-out to the close the file is locked against other runs, and the
    // append position is found again once the lock is held.
    bool locked_ = false;
    bool wroteOut_ = false;
    bool holdsUntilClose_ = false;
    std::array<char, kBufferSize> buffer_{};
    std::size_t buffered_ = 0;
    // Bytes handed over from the buffer that are not in the file yet: a line longer than the
    // buffer, waiting for its end.
    std::string held_;
    std::uint8_t column_ = 0;
    // Bytes taken so far, and how many of them end with the last CR LF.
    std::uint64_t taken_ = 0;
    std::uint64_t takenToLineEnd_ = 0;
    bool afterCarriageReturn_ = false;
    UndoMark ownMark_;
    UndoMark* const mark_;
};

}  // namespace mentry::files
