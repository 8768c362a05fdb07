// The PC colours as terminal attribute sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "terminal/Sgr.h"

namespace mentry::terminal {
namespace {

// Pins down how PC text attributes become terminal colour sequences, and how the richness of those
// colours is chosen from environment values. The tests go from the exact RGB palette, through the
// sequences for 16-colour, 256-colour and true-colour output, to the choice among those three
// forms. The last test does not rely on a table of expected entries: it recomputes the nearest
// 256-colour entry with the helpers above it and compares that with palette256Colour. The tests
// share no state, so they can run in any order.
TEST(Palette, LevelsScaleToFullRange) {
    EXPECT_EQ(paletteColour(0), (Rgb{0, 0, 0}));
    EXPECT_EQ(paletteColour(1), (Rgb{0, 0, 170}));
    EXPECT_EQ(paletteColour(6), (Rgb{170, 85, 0}));
    EXPECT_EQ(paletteColour(7), (Rgb{170, 170, 170}));
    EXPECT_EQ(paletteColour(8), (Rgb{85, 85, 85}));
    EXPECT_EQ(paletteColour(9), (Rgb{85, 85, 255}));
    EXPECT_EQ(paletteColour(14), (Rgb{255, 255, 85}));
    EXPECT_EQ(paletteColour(15), (Rgb{255, 255, 255}));
}

// PC colour numbers carry blue in bit 0 and red in bit 2, the reverse of ANSI, so 1 becomes 34 and
// 4 becomes 31. Bright foregrounds use 90-97. With no previous attribute the sequence starts with
// 0, which clears whatever the terminal had set. Attribute 0x1E splits into background 1 and
// foreground 14, giving 44 and 93; bit 7 in 0x84 adds the blink code 5.
TEST(Sgr, SixteenColoursFollowThePcOrder) {
    struct Case {
        std::uint8_t attribute;
        const char* sequence;
    };
    const Case cases[] = {
        {0x07, "\x1b[0;37;40m"}, {0x01, "\x1b[0;34;40m"}, {0x03, "\x1b[0;36;40m"},
        {0x04, "\x1b[0;31;40m"}, {0x06, "\x1b[0;33;40m"}, {0x08, "\x1b[0;90;40m"},
        {0x09, "\x1b[0;94;40m"}, {0x0C, "\x1b[0;91;40m"}, {0x0F, "\x1b[0;97;40m"},
        {0x1E, "\x1b[0;93;44m"}, {0x60, "\x1b[0;30;43m"}, {0x84, "\x1b[0;31;40;5m"},
    };
    // The cast makes a failure print the attribute as a number; a std::uint8_t would be streamed
    // as a character.
    for (const Case& c : cases)
        EXPECT_EQ(sgrChange(std::nullopt, c.attribute, ColourForm::Ansi16), c.sequence)
            << int(c.attribute);
}

// With a known previous attribute there is no leading 0, since a reset would also drop the parts
// left unnamed. Blink therefore needs its own off code, 25.
TEST(Sgr, ChangeNamesOnlyWhatDiffers) {
    EXPECT_EQ(sgrChange(0x07, 0x07, ColourForm::Ansi16), "");
    EXPECT_EQ(sgrChange(0x07, 0x0F, ColourForm::Ansi16), "\x1b[97m");
    EXPECT_EQ(sgrChange(0x0F, 0x8F, ColourForm::Ansi16), "\x1b[5m");
    EXPECT_EQ(sgrChange(0x84, 0x04, ColourForm::Ansi16), "\x1b[25m");
    EXPECT_EQ(sgrChange(0x07, 0x17, ColourForm::TrueColour), "\x1b[48;2;0;0;170m");
}

TEST(Sgr, TrueColourFromUnknownState) {
    EXPECT_EQ(sgrChange(std::nullopt, 0x84, ColourForm::TrueColour),
              "\x1b[0;38;2;170;0;0;48;2;0;0;0;5m");
}

TEST(Sgr, PaletteEntriesFromUnknownStateAndChanges) {
    EXPECT_EQ(sgrChange(std::nullopt, 0x16, ColourForm::Palette256), "\x1b[0;38;5;130;48;5;19m");
    EXPECT_EQ(sgrChange(std::nullopt, 0x84, ColourForm::Palette256), "\x1b[0;38;5;124;48;5;16;5m");
    // Both halves change: foreground 0 becomes entry 16 and background 7 becomes entry 248, still
    // without a reset.
    EXPECT_EQ(sgrChange(0x07, 0x70, ColourForm::Palette256), "\x1b[38;5;16;48;5;248m");
    EXPECT_EQ(sgrChange(0x8F, 0x0F, ColourForm::Palette256), "\x1b[25m");
}

// A null pointer stands for an unset variable. The row with "TRUECOLOR" and "xterm-direct-ish"
// shows that the match is case-sensitive and that "-direct" must end the name.
TEST(Sgr, ColourFormFromColortermAndTerm) {
    struct Case {
        const char* colorterm;
        const char* term;
        ColourForm form;
    };
    const Case cases[] = {
        {"truecolor", "xterm", ColourForm::TrueColour},
        {"24bit", nullptr, ColourForm::TrueColour},
        {"truecolor", "xterm-256color", ColourForm::TrueColour},
        {nullptr, "xterm-direct", ColourForm::TrueColour},
        {nullptr, "konsole-direct", ColourForm::TrueColour},
        {nullptr, "xterm-256color", ColourForm::Palette256},
        {nullptr, "tmux-256color", ColourForm::Palette256},
        {"", "screen-256color", ColourForm::Palette256},
        {"yes", "rxvt-unicode-256color", ColourForm::Palette256},
        {nullptr, "putty-256col", ColourForm::Palette256},
        {nullptr, "xterm", ColourForm::Ansi16},
        {nullptr, "screen", ColourForm::Ansi16},
        {nullptr, "linux", ColourForm::Ansi16},
        {nullptr, "vt100", ColourForm::Ansi16},
        {"TRUECOLOR", "xterm-direct-ish", ColourForm::Ansi16},
        {nullptr, "", ColourForm::Ansi16},
        {nullptr, nullptr, ColourForm::Ansi16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(colourFormFor(c.colorterm, c.term), c.form)
            << (c.colorterm ? c.colorterm : "(unset)") << " " << (c.term ? c.term : "(unset)");
    // xterm and tmux draw the palette whatever TERM says; an empty variable says nothing.
    EXPECT_EQ(colourFormFor(nullptr, "xterm", "XTerm(379)", nullptr), ColourForm::Palette256);
    EXPECT_EQ(colourFormFor(nullptr, "screen", nullptr, "/tmp/tmux-0/default,1,0"),
              ColourForm::Palette256);
    // COLORTERM outranks the tmux value, which alone would give only Palette256.
    EXPECT_EQ(colourFormFor("truecolor", "screen", nullptr, "/tmp/t"), ColourForm::TrueColour);
    EXPECT_EQ(colourFormFor(nullptr, "xterm", "", ""), ColourForm::Ansi16);
}

// The colour of 256-colour palette entry `entry` (16-255) as xterm defines it: a 6 x 6 x 6 cube
// and then a ramp of 24 greys.
Rgb xtermEntry(int entry) {
    static constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};
    if (entry >= 232) {
        // The ramp runs from 8 at entry 232 to 238 at entry 255, so it always fits a byte.
        auto grey = static_cast<std::uint8_t>(8 + 10 * (entry - 232));
        return Rgb{grey, grey, grey};
    }
    // Entries below 16 would give a negative index into the levels. Entry 130 gives 114, whose
    // base-6 digits 3, 1, 0 select 175, 95, 0.
    int cube = entry - 16;
    return Rgb{static_cast<std::uint8_t>(kCubeLevels[cube / 36]),
               static_cast<std::uint8_t>(kCubeLevels[cube / 6 % 6]),
               static_cast<std::uint8_t>(kCubeLevels[cube % 6])};
}

// Squaring drops the sign and the root is not needed, as only the order of distances matters.
int squaredDistance(Rgb a, Rgb b) {
    int red = a.red - b.red, green = a.green - b.green, blue = a.blue - b.blue;
    return red * red + green * green + blue * blue;
}

int largestChannelDifference(Rgb a, Rgb b) {
    return std::max(
        {std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

// Every PC colour takes the cube or grey entry nearest its exact colour (entries 0-15 are the
// terminal's theme colours and left out), and none lies further than 10 in any channel from it:
// the PC levels 85 and 170 fall on the cube's 95 and 175.
TEST(Palette256, EachColourIsItsNearestCubeOrGreyEntry) {
    constexpr int kLargestChannelDifference = 10;
    int largest = 0;
    for (int colour = 0; colour < 16; ++colour) {
        Rgb exact = paletteColour(colour);
        int nearest = 16;
        // The strict comparison keeps the lowest entry on a tie.
        for (int entry = 17; entry < 256; ++entry)
            if (squaredDistance(exact, xtermEntry(entry)) <
                squaredDistance(exact, xtermEntry(nearest)))
                nearest = entry;
        EXPECT_EQ(palette256Colour(colour), nearest) << "colour " << colour;
        largest = std::max(largest, largestChannelDifference(exact, xtermEntry(nearest)));
    }
    // Equality, not an upper bound: brown's green level 85 lands on 95, so the limit of 10 is
    // really reached.
    EXPECT_EQ(largest, kLargestChannelDifference);
    EXPECT_EQ(palette256Colour(6), 130);  // brown, #AF5F00
    EXPECT_EQ(xtermEntry(130), (Rgb{0xAF, 0x5F, 0x00}));
    EXPECT_EQ(palette256Colour(7), 248);  // light grey, #A8A8A8
}

}  // namespace
}  // namespace mentry::terminal
