#pragma once
// MONSTERS.DAT's lines read through a descriptor a piece at a time, in memory that does not grow
// with the file or with one line: a line longer than a piece is given with its first piece only
// (its fields cut there), and with the whole of its place in the file. A reader that wants more of
// such a line than its first piece is given the rest of its bytes as they go by.
#include <cstddef>
#include <functional>
#include <string_view>

#include "datafile/MonsterLines.h"

namespace mentry::datafile {

// The most of one line that is held: far more than the dialogue writes, and more than a command
// line's argument may be, so that no name that can be asked for is ever cut.
inline constexpr std::size_t kLineHeld = std::size_t{256} * 1024;

// Where a line starts: its offset in the file and its number (1 for the first line).
struct LinePlace {
    std::size_t offset = 0;
    std::size_t number = 1;
};

// Where one line lies and what of it is held: all of it, or its first kLineHeld bytes.
struct LineBytes {
    LineSpan range;
    std::string_view held;  // up to its LF, which `ended` says it has
    bool ended = false;
};

using LineUse = std::function<void(const MonsterLine&, const LineBytes&)>;
// A line's number (1 for the first) and its bytes, its fields not yet read.
using LineBytesUse = std::function<void(std::size_t number, const LineBytes&)>;
// All the bytes of a line that fills the piece, up to its LF, a piece at a time: its held bytes
// first. Given before the line itself.
using LongLineBytesUse = std::function<void(std::string_view bytes)>;
// Up to `count` bytes of the file from `offset`; 0 past its end, -1 with errno set when the read
// fails.
using PieceRead = std::function<long(std::size_t offset, char* into, std::size_t count)>;

// What the lines are read from: the file's first `size` bytes, from the line at `from`.
struct LineSource {
    PieceRead read;
    std::size_t size = 0;
    LinePlace from{};
};

// Every line of `source`, in order, as bytes; they last until `use` returns. Each line that fills
// the piece goes to `longLine` first, when there is one. False, with errno set, when a read fails.
bool forEachLineBytes(const LineSource& source, const LineBytesUse& use,
                      const LongLineBytesUse* longLine = nullptr);
// The same of a descriptor's first `size` bytes.
bool forEachLineBytes(int descriptor, std::size_t size, const LineBytesUse& use);

// Every line of the file's first `end.size` bytes, in order; the line and its views last until
// `use` returns. False, with errno set, when a read fails.
bool forEachBoundedLine(int descriptor, const FileEnd& end, LineCheck check, const LineUse& use);

}  // namespace mentry::datafile
