#include "charset/Cp437.h"

#include <algorithm>
#include <array>

namespace mentry::charset {

namespace {

// The classic PC character set. 0x00 and 0xFF are blanks on screen; the typing side knows 0xFF
// separately as the no-break space.
// clang-format off
constexpr std::array<char32_t, 256> kGlyphs = {
    // 0x00
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    // 0x10
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    // 0x20-0x7E are ASCII and answered without the table; 0x7F is the house.
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x2302,
    // 0x80
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    // 0x90
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    // 0xA0
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    // 0xB0
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    // 0xC0
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    // 0xD0
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    // 0xF0
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x0020,
};
// clang-format on

constexpr char32_t kNoBreakSpace = 0x00A0;

constexpr std::array<Glyph, 256> makeUtf8Glyphs() {
    std::array<Glyph, 256> table{};
    for (std::size_t byte = 0; byte < 256; ++byte) {
        const bool ascii = byte >= 0x20 && byte < 0x7F;
        table[byte] = utf8Glyph(ascii ? static_cast<char32_t>(byte) : kGlyphs[byte]);
    }
    return table;
}

constexpr std::array<Glyph, 256> kUtf8Glyphs = makeUtf8Glyphs();

// The bytes that a typed character gives, by glyph: the control bytes' glyphs type their bytes
// too; ASCII and the blanks of 0x00 and 0xFF are answered without the table.
struct GlyphByte {
    char32_t glyph;
    std::uint8_t byte;
};

constexpr bool typesByGlyph(std::size_t byte) {
    return byte != 0x00 && (byte < 0x20 || byte >= 0x7F) && kGlyphs[byte] != 0x0020;
}

constexpr std::size_t kTypedGlyphs = [] {
    std::size_t count = 0;
    for (std::size_t byte = 0; byte < 256; ++byte)
        count += typesByGlyph(byte) ? 1U : 0U;
    return count;
}();

// Sorted by glyph, and a glyph that two bytes show gives the lower one.
constexpr std::array<GlyphByte, kTypedGlyphs> kBytesByGlyph = [] {
    std::array<GlyphByte, kTypedGlyphs> table{};
    std::size_t at = 0;
    for (std::size_t byte = 0; byte < 256; ++byte)
        if (typesByGlyph(byte)) table[at++] = {kGlyphs[byte], static_cast<std::uint8_t>(byte)};
    std::sort(table.begin(), table.end(), [](const GlyphByte& left, const GlyphByte& right) {
        return left.glyph != right.glyph ? left.glyph < right.glyph : left.byte < right.byte;
    });
    return table;
}();

}  // namespace

const std::array<Glyph, 256>& cp437Utf8Glyphs() {
    return kUtf8Glyphs;
}

char32_t cp437ToUnicode(std::uint8_t byte) {
    if (byte >= 0x20 && byte < 0x7F) return byte;
    return kGlyphs[byte];
}

std::optional<std::uint8_t> unicodeToCp437(char32_t character) {
    if (character < 0x80) return static_cast<std::uint8_t>(character);
    if (character == kNoBreakSpace) return 0xFF;
    const auto* found = std::lower_bound(
        kBytesByGlyph.begin(), kBytesByGlyph.end(), character,
        [](const GlyphByte& entry, char32_t wanted) { return entry.glyph < wanted; });
    if (found == kBytesByGlyph.end() || found->glyph != character) return std::nullopt;
    return found->byte;
}

std::string encodeUtf8(char32_t character) {
    return std::string(utf8Glyph(character).view());
}

}  // namespace mentry::charset

namespace mentry::charset {

namespace {

struct Utf8Lead {
    std::size_t length;  // 0: cannot start a character
    char32_t bits;
    std::uint8_t secondLow, secondHigh;  // excludes overlong forms, surrogates, beyond U+10FFFF
};

Utf8Lead utf8Lead(std::uint8_t byte) {
    if (byte >= 0xC2 && byte <= 0xDF) return {2, byte & 0x1Fu, 0x80, 0xBF};
    if (byte == 0xE0) return {3, 0, 0xA0, 0xBF};
    if (byte == 0xED) return {3, 0x0D, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF) return {3, byte & 0x0Fu, 0x80, 0xBF};
    if (byte == 0xF0) return {4, 0, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3) return {4, byte & 0x07u, 0x80, 0xBF};
    if (byte == 0xF4) return {4, 0x04, 0x80, 0x8F};
    return {0, 0, 0, 0};
}

}  // namespace

Utf8Prefix decodeUtf8Prefix(std::string_view bytes) {
    using Kind = Utf8Prefix::Kind;
    auto first = static_cast<std::uint8_t>(bytes.at(0));
    if (first < 0x80) return {Kind::Valid, 1, first};
    Utf8Lead lead = utf8Lead(first);
    if (lead.length == 0) return {Kind::Invalid, 1};
    char32_t character = lead.bits;
    for (std::size_t i = 1; i < lead.length; ++i) {
        if (i == bytes.size()) return {Kind::Incomplete, i};
        auto byte = static_cast<std::uint8_t>(bytes[i]);
        std::uint8_t low = i == 1 ? lead.secondLow : 0x80;
        std::uint8_t high = i == 1 ? lead.secondHigh : 0xBF;
        if (byte < low || byte > high) return {Kind::Invalid, i};
        character = (character << 6) | (byte & 0x3Fu);
    }
    return {Kind::Valid, lead.length, character};
}

}  // namespace mentry::charset
