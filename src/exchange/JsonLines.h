#pragma once
// JSON Lines: one object a line, for jq and its kind. The texts are JSON strings, the numbers
// JSON numbers of the same value as the data file's text.
#include <string>
#include <string_view>

namespace mentry::exchange {

// `text` (in UTF-8 or the locale's character set) as a JSON string with its quotes.
void appendJsonString(std::string& out, std::string_view text);
// A number field of the data file (".5", "-3", "1.234568E+07", "1D3") as a JSON number: the
// same digits, a zero before a bare point, no plus sign, E for the exponent.
void appendJsonNumber(std::string& out, std::string_view number);

}  // namespace mentry::exchange
