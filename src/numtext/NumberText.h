#pragma once
// The decimal text of numbers as the system shows and stores them: a sign position (blank or
// "-"), no zero before the point, at most seven significant digits for single precision.
#include <cstdint>
#include <string>
#include <string_view>

namespace mentry {

std::string numberToText(float value);
std::string numberToText(std::int16_t value);
std::string trimLeadingBlanks(std::string_view text);
std::string trimTrailingBlanks(std::string_view text);

}  // namespace mentry
