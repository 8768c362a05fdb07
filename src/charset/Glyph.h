#pragma once
// The bytes a terminal is sent for one glyph: a character in UTF-8, or in the character set of
// the locale. Fixed storage, so that whole tables of them can be made by the compiler.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mentry::charset {

struct Glyph {
    static constexpr std::size_t kMaxBytes = 4;  // a UTF-8 character at most

    std::array<char, kMaxBytes> bytes{};
    std::uint8_t length = 0;

    constexpr std::size_t size() const { return length; }
    constexpr std::string_view view() const { return {bytes.data(), length}; }
    constexpr operator std::string_view() const { return view(); }
    friend constexpr bool operator==(const Glyph& glyph, std::string_view text) {
        return glyph.view() == text;
    }
};

// `text` as a glyph; nothing (size 0) when it is longer than a glyph holds.
constexpr Glyph glyphOf(std::string_view text) {
    Glyph glyph;
    if (text.size() > Glyph::kMaxBytes) return glyph;
    for (char c : text)
        glyph.bytes[glyph.length++] = c;
    return glyph;
}

// The UTF-8 bytes of one character.
constexpr Glyph utf8Glyph(char32_t character) {
    Glyph glyph;
    const auto put = [&](std::uint32_t byte) {
        glyph.bytes[glyph.length++] = static_cast<char>(byte);
    };
    if (character < 0x80) {
        put(character);
    } else if (character < 0x800) {
        put(0xC0 | (character >> 6));
        put(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        put(0xE0 | (character >> 12));
        put(0x80 | ((character >> 6) & 0x3F));
        put(0x80 | (character & 0x3F));
    } else {
        put(0xF0 | (character >> 18));
        put(0x80 | ((character >> 12) & 0x3F));
        put(0x80 | ((character >> 6) & 0x3F));
        put(0x80 | (character & 0x3F));
    }
    return glyph;
}

}  // namespace mentry::charset
