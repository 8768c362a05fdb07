#pragma once
// Code page 437 and Unicode: the glyph of every byte on the screen, and the byte of every typed
// character that code page 437 has.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "charset/Glyph.h"

namespace mentry::charset {

// The glyph shown for a byte: smileys, card suits, arrows for 0x01-0x1F, the house for 0x7F;
// 0x00 and 0xFF show as a blank.
char32_t cp437ToUnicode(std::uint8_t byte);
// The byte of a typed character, or nothing when code page 437 lacks it.
std::optional<std::uint8_t> unicodeToCp437(char32_t character);
// UTF-8 bytes of one character.
std::string encodeUtf8(char32_t character);
// The UTF-8 glyph of every byte, a table made by the compiler.
const std::array<Glyph, 256>& cp437Utf8Glyphs();

// The first character of some UTF-8 bytes. Invalid: the `length` bytes at the start form no
// character (a stray or bad byte, or a sequence cut short by a byte that cannot continue it).
// Incomplete: the bytes end before the character does.
struct Utf8Prefix {
    enum class Kind { Valid, Invalid, Incomplete };
    Kind kind;
    std::size_t length;
    char32_t character = 0;
};
Utf8Prefix decodeUtf8Prefix(std::string_view bytes);

}  // namespace mentry::charset
