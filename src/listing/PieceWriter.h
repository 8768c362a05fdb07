#pragma once
// Text for one descriptor gathered and written a piece at a time, so that output of any length
// holds no more than one piece and goes out in writes of a pipe buffer's size: no more, so that a
// write into an empty pipe never waits halfway for the reader.
#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

#include "posix/WriteAll.h"

namespace mentry::listing {

// The size of a piece: a pipe buffer's.
constexpr std::size_t kOutputPiece = std::size_t{64} * 1024;

// Text for one descriptor, written a piece whenever one is full, the bytes past it kept for the
// next; after a failed write nothing more.
class PieceWriter {
  public:
    explicit PieceWriter(int fd) : fd_(fd) { text_.reserve(kOutputPiece + 4096); }
    std::string& text() { return text_; }
    void flushWhenFull() {
        if (text_.size() < kOutputPiece) return;
        std::size_t written = 0;
        for (; text_.size() - written >= kOutputPiece; written += kOutputPiece)
            write({text_.data() + written, kOutputPiece});
        text_.erase(0, written);
    }
    void flush() {
        write(text_);
        text_.clear();
    }
    bool failed() const { return failed_; }
    int error() const { return error_; }

  private:
    void write(std::string_view bytes) {
        if (!failed_ && !posix::writeAll(fd_, bytes)) {
            failed_ = true;
            error_ = errno;
        }
    }

    int fd_;
    std::string text_;
    bool failed_ = false;
    int error_ = 0;
};

}  // namespace mentry::listing
