#pragma once
#include <string_view>

namespace mentry::runtime {

// CR LF: the line end of the screen's texts, the reports and the data file's lines.
inline constexpr std::string_view kLineEnd = "\r\n";

}  // namespace mentry::runtime
