#include "files/FileChannel.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "files/HostErrors.h"

namespace mentry {
namespace {

constexpr off_t kEndScanLength = 128;
constexpr char kEndOfFileMark = 0x1A;

}  // namespace

FileChannel::FileChannel(int number, std::string canonicalName, int descriptor)
    : number(number), canonicalName(std::move(canonicalName)), descriptor(descriptor) {}

FileChannel::~FileChannel() {
    closeHost();
}

ErrorCode FileChannel::identify() {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) return errorForFailedTransfer(errno);
    device = status.st_dev;
    inode = status.st_ino;
    regularFile = S_ISREG(status.st_mode);
    identifiedSize = status.st_size;
    return 0;
}

ErrorCode FileChannel::findAppendPosition() {
    // Devices and pipes have no end to search; reading one could wait for ever.
    if (!regularFile) {
        appendPosition = 0;
        return 0;
    }
    off_t size = 0;
    if (identifiedSize) {
        size = *std::exchange(identifiedSize, std::nullopt);
    } else {
        struct stat status {};
        if (::fstat(descriptor, &status) != 0) return errorForFailedTransfer(errno);
        size = status.st_size;
    }
    appendPosition = size;
    if (size == 0) return 0;
    std::array<char, kEndScanLength> tail{};
    const off_t start = std::max<off_t>(0, size - kEndScanLength);
    ssize_t got;
    do {
        got = ::pread(descriptor, tail.data(), std::size_t(size - start), start);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return errorForFailedTransfer(errno);
    const auto mark = std::find(tail.begin(), tail.begin() + got, kEndOfFileMark);
    if (mark != tail.begin() + got) appendPosition = start + (mark - tail.begin());
    return 0;
}

std::size_t FileChannel::take(std::string_view bytes) {
    const std::size_t count = std::min(bytes.size(), kBufferSize - buffered);
    for (std::size_t i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        buffer[buffered++] = bytes[i];
        if (byte == '\r') {
            column = 0;
        } else if (byte >= 0x20) {
            ++column;  // wraps from 255 to 0
        }
    }
    return count;
}

void FileChannel::lockForWriting() {
    locked = true;
    if (!regularFile) return;
    // A file system without locks still gets the line; only concurrent runs lose their guard.
    while (::flock(descriptor, LOCK_EX) != 0 && errno == EINTR) {
    }
}

ErrorCode FileChannel::writeOut() {
    if (buffered == 0) return 0;
    const std::size_t count = std::exchange(buffered, 0);
    if (!locked) {
        lockForWriting();
        // Another run may have appended since the open.
        if (const ErrorCode error = findAppendPosition()) return error;
    }
    return writeAll(buffer.data(), count);
}

ErrorCode FileChannel::writeAll(const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = regularFile ? ::pwrite(descriptor, bytes, count, appendPosition)
                                            : ::write(descriptor, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errorForFailedTransfer(errno);
        if (written == 0) return errc::DiskFull;
        wroteOut = true;
        appendPosition += written;
        bytes += written;
        count -= std::size_t(written);
    }
    return 0;
}

ErrorCode FileChannel::synchronise() {
    int result;
    do {
        result = ::fsync(descriptor);
    } while (result != 0 && errno == EINTR);
    // EINVAL and EROFS: a device or pipe that has nothing to synchronise.
    if (result != 0 && errno != EINVAL && errno != EROFS) return errorForFailedTransfer(errno);
    return 0;
}

ErrorCode FileChannel::finish() {
    ErrorCode error = writeOut();
    if (error == 0 && wroteOut) error = synchronise();
    const ErrorCode closeError = closeHost();
    return error != 0 ? error : closeError;
}

ErrorCode FileChannel::closeHost() {
    if (descriptor < 0) return 0;
    const int result = ::close(std::exchange(descriptor, -1));
    // After EINTR the descriptor is closed all the same.
    if (result != 0 && errno != EINTR) return errorForFailedTransfer(errno);
    return 0;
}

}  // namespace mentry
