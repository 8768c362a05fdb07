// The PC colours as terminal attribute sequences.
#include <gtest/gtest.h>

#include "host/Sgr.h"

namespace mentry::host {
namespace {

// Bits 1, 2 and 4 of the index add 170 to blue, green and red, and bit 8 adds 85 to all three: 9
// is 85, 85, 255.
TEST(Palette, LevelsScaleToFullRange) {
    EXPECT_EQ(paletteColour(0), (Rgb{0, 0, 0}));
    EXPECT_EQ(paletteColour(1), (Rgb{0, 0, 170}));
    // The exception: the bits alone would give 170, 170, 0, but the PC shows brown, with green
    // halved.
    EXPECT_EQ(paletteColour(6), (Rgb{170, 85, 0}));
    EXPECT_EQ(paletteColour(7), (Rgb{170, 170, 170}));
    EXPECT_EQ(paletteColour(8), (Rgb{85, 85, 85}));
    EXPECT_EQ(paletteColour(9), (Rgb{85, 85, 255}));
    EXPECT_EQ(paletteColour(14), (Rgb{255, 255, 85}));
    EXPECT_EQ(paletteColour(15), (Rgb{255, 255, 255}));
}

// PC and ANSI swap red and blue, so 0x01 gives 34 and 0x04 gives 31. In 0x84 the top bit is blink
// (5), not a bright background. With no known previous state the sequence starts with a reset.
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
    for (const Case& c : cases)
        EXPECT_EQ(sgrChange(std::nullopt, c.attribute, ColourForm::Ansi16), c.sequence)
            << int(c.attribute);
}

TEST(Sgr, ChangeNamesOnlyWhatDiffers) {
    EXPECT_EQ(sgrChange(0x07, 0x07, ColourForm::Ansi16), "");
    EXPECT_EQ(sgrChange(0x07, 0x0F, ColourForm::Ansi16), "\x1b[97m");
    EXPECT_EQ(sgrChange(0x0F, 0x8F, ColourForm::Ansi16), "\x1b[5m");
    // Blink is ended by its own code, 25, with no reset, so the colours need not be sent again.
    EXPECT_EQ(sgrChange(0x84, 0x04, ColourForm::Ansi16), "\x1b[25m");
    EXPECT_EQ(sgrChange(0x07, 0x17, ColourForm::TrueColour), "\x1b[48;2;0;0;170m");
}

TEST(Sgr, TrueColourFromUnknownState) {
    EXPECT_EQ(sgrChange(std::nullopt, 0x84, ColourForm::TrueColour),
              "\x1b[0;38;2;170;0;0;48;2;0;0;0;5m");
}

// A missing or unknown value falls back to the sixteen colours.
TEST(Sgr, ColourFormFromColorterm) {
    EXPECT_EQ(colourFormFor("truecolor"), ColourForm::TrueColour);
    EXPECT_EQ(colourFormFor("24bit"), ColourForm::TrueColour);
    EXPECT_EQ(colourFormFor(nullptr), ColourForm::Ansi16);
    EXPECT_EQ(colourFormFor("yes"), ColourForm::Ansi16);
}

}  // namespace
}  // namespace mentry::host
