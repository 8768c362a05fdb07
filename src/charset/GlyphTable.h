#pragma once
// The terminal bytes that show each code page 437 byte: its glyph in UTF-8, or converted to the
// character set of a locale that is not UTF-8.
#include <array>
#include <string>
#include <string_view>

#include "charset/Glyph.h"

namespace mentry::charset {

using GlyphTable = std::array<Glyph, 256>;

// The character set that the locale of the environment (LC_ALL, LC_CTYPE, LANG) names. A locale
// name with a UTF-8 character set ("fi_FI.UTF-8", "C.utf8") gives "UTF-8" without the locale
// being loaded, also when it is not installed: the terminal that the name describes speaks it.
std::string environmentCodeset();
bool isUtf8Codeset(std::string_view codeset);
// The C locale's character set: ASCII alone, no letter of code page 437's upper half.
bool isAsciiCodeset(std::string_view codeset);

// Made by the compiler: the usual table costs nothing at start.
const GlyphTable& utf8Glyphs();
// Each glyph converted to `codeset`; a glyph the character set lacks shows as `fallback`.
GlyphTable glyphsForCodeset(const std::string& codeset, char fallback = '?');

}  // namespace mentry::charset
