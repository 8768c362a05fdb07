#pragma once
// Text for one descriptor gathered and written a piece at a time, so that output of any length
// holds no more than one piece and goes out in writes of a pipe buffer's size.
#include <cerrno>
#include <cstddef>
#include <string>

#include "posix/WriteAll.h"

namespace mentry {

// The size of a piece: a pipe buffer's.
constexpr std::size_t kOutputPiece = std::size_t{64} * 1024;

// Text for one descriptor, written whenever a piece is full; after a failed write nothing more.
class PieceWriter {
  public:
    explicit PieceWriter(int fd) : fd_(fd) { text_.reserve(kOutputPiece + 4096); }
    std::string& text() { return text_; }
    void flushWhenFull() {
        if (text_.size() >= kOutputPiece) flush();
    }
    void flush() {
        if (!failed_ && !posix::writeAll(fd_, text_)) {
            failed_ = true;
            error_ = errno;
        }
        text_.clear();
    }
    bool failed() const { return failed_; }
    int error() const { return error_; }

  private:
    int fd_;
    std::string text_;
    bool failed_ = false;
    int error_ = 0;
};

}  // namespace mentry
