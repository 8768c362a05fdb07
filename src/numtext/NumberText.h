#pragma once
// src/numtext/: numbers to text (here) and text to numbers (TextToNumber.h and its scanners), with
// the exact decimal arithmetic both need. A ground layer: it includes nothing of the other folders
// and reports a number it cannot read as a value, not by raising.
// The decimal text of numbers as the system shows and stores them: a sign position (blank or
// "-"), no zero before the point, at most seven significant digits for single precision.
#include <cstdint>
#include <string>
#include <string_view>

namespace mentry::numtext {

std::string numberToText(float value);
// The same text by the exact decimal expansion alone, which numberToText spares the whole numbers
// below ten million; callable so that the two can be held against each other.
std::string exactNumberText(float value);
std::string numberToText(std::int16_t value);
std::string trimLeadingBlanks(std::string_view text);
std::string trimTrailingBlanks(std::string_view text);

}  // namespace mentry::numtext
