#pragma once
// One open channel: the host file, where the next bytes go in it, and the 512-byte buffer.
// Operations report failure as an error code (0 for none); the channel table raises it, after
// it has decided whether the channel survives.
#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/ErrorCodes.h"

namespace mentry {

enum class ChannelMode { Append };

struct FileChannel {
    static constexpr std::size_t kBufferSize = 512;
    static constexpr int kWidth = 255;  // unlimited: a file channel never breaks a line

    FileChannel(int number, std::string canonicalName, int descriptor);
    ~FileChannel();  // closes the host file if it is still open, without writing out
    FileChannel(const FileChannel&) = delete;
    FileChannel& operator=(const FileChannel&) = delete;

    // Reads the host file's identity and size; 0 or the error.
    ErrorCode identify();
    // The first 0x1A among the last 128 bytes, or the end of the file. The first search after
    // `identify` takes the size it read; later ones read it anew.
    ErrorCode findAppendPosition();
    bool bufferFull() const { return buffered == kBufferSize; }
    // Takes as many of the bytes as fit; returns how many.
    std::size_t take(std::string_view bytes);
    // Hands the buffer to the host at the append position. The buffer counts as empty from then on.
    ErrorCode writeOut();
    // Writes out, puts the bytes on the disk and closes the host file; it is closed whatever fails.
    ErrorCode finish();
    ErrorCode closeHost();

    int number;
    ChannelMode mode = ChannelMode::Append;
    std::string canonicalName;
    int descriptor;
    dev_t device = 0;
    ino_t inode = 0;
    bool regularFile = true;
    off_t appendPosition = 0;
    std::optional<off_t> identifiedSize;
    // From the first write-out to the close the file is locked against other runs, and the
    // append position is found again once the lock is held.
    bool locked = false;
    bool wroteOut = false;
    std::array<char, kBufferSize> buffer{};
    std::size_t buffered = 0;
    std::uint8_t column = 0;

  private:
    void lockForWriting();
    ErrorCode writeAll(const char* bytes, std::size_t count);
    ErrorCode synchronise();
};

}  // namespace mentry
