#pragma once
// Where the text of a file ends: at the first end-of-text mark among its last 128 bytes, or at
// its end. A run appends its line from there, over the mark and what follows it, and a reader
// takes the mark as the end of what the runs wrote.
#include <cstddef>
#include <string_view>

namespace mentry::files {

inline constexpr char kEndOfTextMark = 0x1A;
inline constexpr std::size_t kTextEndWindow = 128;

// `lastBytes`: the file's last bytes, at least its last min(size, 128). Where in them the mark
// that ends the text is; npos when the text runs to the end.
std::size_t textEndIn(std::string_view lastBytes);

}  // namespace mentry::files
