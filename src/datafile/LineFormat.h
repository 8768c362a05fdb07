#pragma once
// How a monster's line is written: its fields one after another, each but the last followed by
// the separator, the line ended by CR LF. The text of the file ends at the end-of-text mark (see
// files/TextEnd.h).
#include <cstddef>
#include <string_view>

#include "files/TextEnd.h"
#include "runtime/LineEnd.h"

namespace mentry::datafile {

inline constexpr char kFieldSeparator = ',';

// The longest field that the dialogue writes: one answer, as long as its line editor lets it be.
inline constexpr std::size_t kLongestField = 255;

// Bytes that would end or cut a line: a line end, or the end-of-text mark after which the next
// run writes its line over the rest of this one.
inline constexpr std::string_view kLineBreakingBytes("\r\n\x1A", 3);
static_assert(kLineBreakingBytes.substr(0, 2) == runtime::kLineEnd &&
              kLineBreakingBytes[2] == files::kEndOfTextMark);

}  // namespace mentry::datafile
