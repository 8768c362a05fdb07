#pragma once
// Code page 437 and Unicode: the glyph of every byte on the screen, and the byte of every typed
// character that code page 437 has.
#include <cstdint>
#include <optional>
#include <string>

namespace mentry::host {

// The glyph shown for a byte: smileys, card suits, arrows for 0x01-0x1F, the house for 0x7F;
// 0x00 and 0xFF show as a blank.
char32_t cp437ToUnicode(std::uint8_t byte);
// The byte of a typed character, or nothing when code page 437 lacks it.
std::optional<std::uint8_t> unicodeToCp437(char32_t character);
// UTF-8 bytes of one character.
std::string encodeUtf8(char32_t character);

}  // namespace mentry::host
