#pragma once
// MONSTERS.DAT's lines read through a descriptor a piece at a time, in memory that does not grow
// with the file or with one line: a line longer than a piece is given with its first piece only
// (its fields cut there), and with the whole of its place in the file.
#include <cstddef>
#include <functional>
#include <string_view>

#include "datafile/MonsterLines.h"

namespace mentry::datafile {

// The most of one line that is held: far more than the dialogue writes, and more than a command
// line's argument may be, so that no name that can be asked for is ever cut.
inline constexpr std::size_t kLineHeld = std::size_t{256} * 1024;

// Where one line lies and what of it is held: all of it, or its first kLineHeld bytes.
struct LineBytes {
    LineSpan range;
    std::string_view held;  // up to its LF, which `ended` says it has
    bool ended = false;
};

using LineUse = std::function<void(const MonsterLine&, const LineBytes&)>;
// A line's number (1 for the first) and its bytes, its fields not yet read.
using LineBytesUse = std::function<void(std::size_t number, const LineBytes&)>;

// Every line of the file's first `size` bytes, in order, as bytes; they last until `use`
// returns. False, with errno set, when a read fails.
bool forEachLineBytes(int descriptor, std::size_t size, const LineBytesUse& use);

// Every line of the file's first `end.size` bytes, in order; the line and its views last until
// `use` returns. False, with errno set, when a read fails.
bool forEachBoundedLine(int descriptor, const FileEnd& end, LineCheck check, const LineUse& use);

}  // namespace mentry::datafile
