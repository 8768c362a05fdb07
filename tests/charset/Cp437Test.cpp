/*
 * Checks the code page 437 lookups in both directions and the UTF-8 encoder, first against chosen
 * values and then against each other. The chosen glyphs tie the table to known characters, the
 * round trip shows that no two bytes from 0x01 to 0xFE share a glyph, and the last test holds the
 * ready-made UTF-8 table to what the two run-time functions give. The tests change no shared
 * state, so their order is free.
 */
#include "charset/Cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace mentry::charset {
namespace {

struct GlyphCase {
    std::uint8_t byte;
    char32_t glyph;
};

// A spread over every region of the table: control glyphs, ASCII, the house, letters, box
// drawing, shades, Greek and maths.
constexpr GlyphCase kGlyphCases[] = {
    {0x01, U'☺'}, {0x02, U'☻'}, {0x03, U'♥'}, {0x06, U'♠'}, {0x07, U'•'}, {0x0D, U'♪'},
    {0x0F, U'☼'}, {0x10, U'►'}, {0x11, U'◄'}, {0x13, U'‼'}, {0x14, U'¶'}, {0x15, U'§'},
    {0x18, U'↑'}, {0x1B, U'←'}, {0x1C, U'∟'}, {0x1F, U'▼'}, {0x20, U' '}, {0x41, U'A'},
    {0x7E, U'~'}, {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x84, U'ä'}, {0x8E, U'Ä'}, {0x8F, U'Å'},
    {0x86, U'å'}, {0x94, U'ö'}, {0x99, U'Ö'}, {0x9A, U'Ü'}, {0x9E, U'₧'}, {0x9F, U'ƒ'},
    {0xA5, U'Ñ'}, {0xA9, U'⌐'}, {0xAE, U'«'}, {0xB0, U'░'}, {0xB1, U'▒'}, {0xB2, U'▓'},
    {0xB3, U'│'}, {0xBA, U'║'}, {0xC4, U'─'}, {0xC5, U'┼'}, {0xC9, U'╔'}, {0xCE, U'╬'},
    {0xD9, U'┘'}, {0xDA, U'┌'}, {0xDB, U'█'}, {0xDF, U'▀'}, {0xE0, U'α'}, {0xE1, U'ß'},
    {0xE3, U'π'}, {0xE6, U'µ'}, {0xEA, U'Ω'}, {0xEC, U'∞'}, {0xF0, U'≡'}, {0xF1, U'±'},
    {0xF6, U'÷'}, {0xF8, U'°'}, {0xF9, U'∙'}, {0xFA, U'·'}, {0xFB, U'√'}, {0xFC, U'ⁿ'},
    {0xFD, U'²'}, {0xFE, U'■'},
};

TEST(Cp437, GlyphsOfSelectedBytes) {
    for (const auto& c : kGlyphCases) {
        // The cast to int makes the message show a number; a std::uint8_t goes to a stream as a
        // character.
        EXPECT_EQ(cp437ToUnicode(c.byte), c.glyph) << "byte " << int(c.byte);
        EXPECT_EQ(unicodeToCp437(c.glyph), c.byte) << "byte " << int(c.byte);
    }
}

TEST(Cp437, NulAndFfShowAsBlank) {
    EXPECT_EQ(cp437ToUnicode(0x00), U' ');
    EXPECT_EQ(cp437ToUnicode(0xFF), U' ');
    // The space types as itself, the no-break space as 0xFF.
    EXPECT_EQ(unicodeToCp437(U' '), 0x20);
    EXPECT_EQ(unicodeToCp437(U'\u00A0'), 0xFF);
}

TEST(Cp437, EveryByteRoundTrips) {
    std::set<char32_t> seen;
    // 0x00 and 0xFF stay out: both show as the blank that 0x20 has, so the set would report a
    // duplicate.
    for (int byte = 0x01; byte < 0xFF; ++byte) {
        char32_t glyph = cp437ToUnicode(static_cast<std::uint8_t>(byte));
        EXPECT_TRUE(seen.insert(glyph).second) << "duplicate glyph at byte " << byte;
        EXPECT_EQ(unicodeToCp437(glyph), byte) << "byte " << byte;
    }
}

TEST(Cp437, AsciiControlsTypeAsThemselves) {
    EXPECT_EQ(unicodeToCp437(U'\0'), 0x00);
    // Two characters can give one byte: U+000D and ♪ both give 0x0D.
    EXPECT_EQ(unicodeToCp437(U'\r'), 0x0D);
    EXPECT_EQ(unicodeToCp437(U'\x7F'), 0x7F);
}

TEST(Cp437, CharactersItLacks) {
    for (char32_t c : {U'€', U'õ', U'Õ', U'š', U'\u0080', U'\u00AD', U'😀', U'\uFFFD'}) {
        EXPECT_EQ(unicodeToCp437(c), std::nullopt) << std::uint32_t(c);
    }
}

TEST(Cp437, Utf8Encoding) {
    EXPECT_EQ(encodeUtf8(U'A'), "A");
    EXPECT_EQ(encodeUtf8(U'ö'), "\xC3\xB6");
    // U+07FF is the last character of two bytes, as U+FFFF below is the last of three.
    EXPECT_EQ(encodeUtf8(U'\u07FF'), "\xDF\xBF");
    EXPECT_EQ(encodeUtf8(U'░'), "\xE2\x96\x91");
    EXPECT_EQ(encodeUtf8(U'\uFFFF'), "\xEF\xBF\xBF");
    EXPECT_EQ(encodeUtf8(U'😀'), "\xF0\x9F\x98\x80");
}

// The table the compiler makes holds the same bytes as encoding each glyph at run time.
TEST(Cp437, ConstantUtf8GlyphTableMatchesTheEncoding) {
    const auto& table = cp437Utf8Glyphs();
    // A std::uint8_t counter would wrap from 255 to 0 and never end the loop.
    for (std::size_t byte = 0; byte < 256; ++byte) {
        EXPECT_EQ(std::string(table[byte].view()),
                  encodeUtf8(cp437ToUnicode(static_cast<std::uint8_t>(byte))))
            << "byte " << byte;
    }
}

}  // namespace
}  // namespace mentry::charset
