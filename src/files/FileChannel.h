#pragma once
// One open channel: the host file, where the next bytes go in it, and the 512-byte buffer.
// Operations report failure as a `ChannelFailure` (code 0 for none); the channel table raises it,
// after it has decided whether the channel survives.
//
// A channel adds whole lines to its file, or nothing: the bytes after its last line end never
// reach the file, and a failure while it writes cuts the file back to where this channel began.
#include <sys/types.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/ErrorCodes.h"

namespace mentry {

enum class ChannelMode { Append };

struct ChannelFailure {
    ErrorCode code = 0;
    int hostError = 0;  // the host's report behind it; 0 when there is none
    explicit operator bool() const { return code != 0; }
};

// How long a channel waits for another program's lock on its file, and what runs between the
// tries (the place where a break key can end the run).
struct LockWait {
    std::chrono::milliseconds bound{10000};
    std::function<void()> tick;
};

// How to put a file back as it was before a channel wrote to it: where the channel's bytes
// begin, and the file's bytes from there to its old end (at most the 128 bytes after a 0x1A).
// Fixed storage, so that a handler of a signal that ends the process can use it; the channel arms
// it before its first byte reaches the file and disarms it once its lines are on the disk or
// undone.
struct UndoMark {
    static constexpr std::size_t kMaxOriginal = 128;

    volatile std::sig_atomic_t armed = 0;
    // Run as the mark is armed and as it is disarmed: the signals that a handler would not
    // bring here wait meanwhile. None: every signal that ends the process reaches `undo`.
    void (*deferEnds)() = nullptr;
    void (*resumeEnds)() = nullptr;
    int descriptor = -1;
    dev_t device = 0;
    ino_t inode = 0;
    off_t position = 0;
    off_t originalEnd = 0;
    std::array<char, kMaxOriginal> original{};

    void arm(int fd, dev_t fileDevice, ino_t fileInode) noexcept;
    void disarm() noexcept;
    // The file as if the channel's output had ended at `at` (from `position` on). System calls
    // only: async-signal-safe.
    void restoreFrom(off_t at) const noexcept;
    // From a handler, also after a crash: only when the descriptor still holds the channel's
    // file, so that a mark that a fault damaged writes nothing elsewhere. Async-signal-safe.
    void undo() const noexcept;
};

struct FileChannel {
    static constexpr std::size_t kBufferSize = 512;
    static constexpr int kWidth = 255;  // unlimited: a file channel never breaks a line

    // `mark`: where a signal's handler finds this channel; none to use a mark of its own.
    FileChannel(int number, std::string canonicalName, std::string hostPath, int descriptor,
                UndoMark* mark);
    ~FileChannel();  // closes the host file if it is still open, without writing out
    FileChannel(const FileChannel&) = delete;
    FileChannel& operator=(const FileChannel&) = delete;

    // Reads the host file's identity and finds the append position: the first 0x1A among the
    // last 128 bytes, or the end of the file. Refuses what cannot hold a line.
    ChannelFailure prepare();
    bool bufferFull() const { return buffered == kBufferSize; }
    // Takes as many of the bytes as fit; returns how many.
    std::size_t take(std::string_view bytes);
    // Hands the buffer to the host at the append position. The buffer counts as empty from then
    // on; a failure cuts the file back to where this channel began.
    ChannelFailure writeOut(const LockWait& wait);
    // Drops the unfinished last line, writes out, puts the bytes on the disk and closes the host
    // file; it is closed whatever fails.
    ChannelFailure finish(const LockWait& wait);
    // Drops what is buffered and cuts the file back to where this channel began.
    void undo();
    ChannelFailure closeHost();

    int number;
    ChannelMode mode = ChannelMode::Append;
    std::string canonicalName;
    std::string hostPath;  // relative to the current directory
    int descriptor;
    dev_t device = 0;
    ino_t inode = 0;
    bool regularFile = true;
    off_t appendPosition = 0;
    // Where this channel's first byte went, and whether a line end must come before it (the
    // file's last line was left without one).
    off_t startPosition = 0;
    bool lineEndFirst = false;
    // From the first write-out to the close the file is locked against other runs, and the
    // append position is found again once the lock is held.
    bool locked = false;
    bool wroteOut = false;
    std::array<char, kBufferSize> buffer{};
    std::size_t buffered = 0;
    std::uint8_t column = 0;
    // Bytes taken so far, and how many of them end with the last CR LF.
    std::uint64_t taken = 0;
    std::uint64_t takenToLineEnd = 0;
    bool afterCarriageReturn = false;
    UndoMark ownMark;
    UndoMark* const mark;

  private:
    ChannelFailure identify();
    ChannelFailure findAppendPosition(off_t size);
    ChannelFailure lockTheNamedFile(const LockWait& wait);
    ChannelFailure lockWithin(const LockWait& wait, std::chrono::steady_clock::time_point until);
    ChannelFailure reopen();
    ChannelFailure writeAll(const char* bytes, std::size_t count);
    ChannelFailure synchronise();
    void dropUnfinishedLine();
    ChannelFailure failed(ChannelFailure failure);
};

}  // namespace mentry
