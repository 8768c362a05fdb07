/*
 * Prints prompts, full rows and key strings as a program would and checks the resulting rows. A
 * prompt is printed without a line end, so the key echoed after it starts at column 17. Key
 * strings can hold control bytes, which act on the cursor instead of showing a glyph, and the line
 * end that follows starts from wherever they left it.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/ConsoleOutputFixture.h"

namespace mentry::test {
namespace {

// "Hirviön merkki: " in code page 437.
const std::string kGlyphPrompt =
    "Hirvi\x94"
    "n merkki: ";
// Exactly 80 bytes, the width of a row, with the umlaut stored as one byte.
const std::string kEighty =
    "Etsi tiedostosta MONSTERS.DAT rivi, jonka alussa on hirvi\x94"
    "si nimi ja poista koko";

class Layout : public ConsoleFixture {};

TEST_F(Layout, EightyBytesWithALineEndUseExactlyOneRow) {
    ASSERT_EQ(kEighty.size(), 80u);
    moveTo(3, 1);
    print(kEighty, console::FollowUp::LineEnd);
    print("rivi.", console::FollowUp::LineEnd);
    // The full row leaves its wrap pending, so the line end moves down one row and not two;
    // "rivi." then lands on row 4.
    EXPECT_EQ(rowText(3), kEighty);
    EXPECT_EQ(textAt(4, 1, 6), "rivi. ");
    expectCursorAt(5, 1);
}

// From column 2 only 79 columns remain, so a line end comes first and row 3 stays blank.
TEST_F(Layout, EightyBytesAtColumnTwoStartOnTheNextRow) {
    moveTo(3, 2);
    print(kEighty, console::FollowUp::LineEnd);
    EXPECT_EQ(rowText(3), std::string(80, ' '));
    EXPECT_EQ(rowText(4), kEighty);
    expectCursorAt(5, 1);
}

TEST_F(Layout, APromptLeavesTheCursorBehindIt) {
    print(kGlyphPrompt);
    EXPECT_EQ(textAt(1, 1, 16), kGlyphPrompt);
    expectCursorAt(1, 17);
}

struct EchoCase {
    std::string name;
    std::string key;
    std::string shown;  // row 1 from column 17
    // The row the cursor reaches after the echo and its line end.
    int rowAfter;
    friend void PrintTo(const EchoCase& c, std::ostream* out) { *out << c.name; }
};

class MapKeyEcho : public ConsoleFixture, public ::testing::WithParamInterface<EchoCase> {};

TEST_P(MapKeyEcho, ShowsTheKeyStringAfterThePrompt) {
    const EchoCase echo = GetParam();
    screen.setColour(15);
    print(kGlyphPrompt);
    print(echo.key, console::FollowUp::LineEnd);
    // Pads the expected text to 10 cells, so leftover glyphs behind the key would be noticed.
    EXPECT_EQ(textAt(1, 17, 10), echo.shown + std::string(10 - echo.shown.size(), ' '));
    EXPECT_EQ(rowText(2), std::string(80, ' '));
    expectCursorAt(echo.rowAfter, 1);
    EXPECT_EQ(output.target(), 0);
}

// Enter ends at row 3 because its own return moves to row 2 before the line end. For AltA the
// second byte 0x1E moves the cursor up, which has no effect on row 1, so only the zero byte is
// shown.
INSTANTIATE_TEST_SUITE_P(
    Keys, MapKeyEcho,
    ::testing::Values(EchoCase{"Letter", "P", "P", 2}, EchoCase{"Umlaut", "\x94", "\x94", 2},
                      EchoCase{"Enter", "\r", "", 3}, EchoCase{"Backspace", "\x08", "\x08", 2},
                      EchoCase{"Escape", "\x1b", "\x1b", 2},
                      EchoCase{"UpArrow", std::string("\0H", 2), std::string("\0H", 2), 2},
                      EchoCase{"F1", std::string("\0;", 2), std::string("\0;", 2), 2},
                      EchoCase{"AltA", std::string("\0\x1e", 2), std::string("\0", 1), 2}),
    [](const auto& testCase) { return testCase.param.name; });

TEST_F(Layout, TabEchoWritesBlanksInTheCurrentColours) {
    screen.setColour(15);
    print(kGlyphPrompt);
    print("\t", console::FollowUp::LineEnd);
    // The tab runs from column 17 to the stop at 25, which makes 8 blanks; column 25 itself keeps
    // the old attribute.
    for (int column = 17; column <= 24; ++column) {
        EXPECT_EQ(state().cell(1, column), (console::Cell{' ', 0x0F})) << "column " << column;
    }
    EXPECT_EQ(attributeAt(1, 25), 0x07);
    expectCursorAt(2, 1);
}

// The byte 0x1F moves from row 1 to row 2, and the line end goes on to row 3, leaving row 2 blank.
TEST_F(Layout, AltSEchoMovesDownBeforeTheLineEnd) {
    print(kGlyphPrompt);
    print(std::string("\0\x1f", 2), console::FollowUp::LineEnd);
    EXPECT_EQ(state().cell(1, 17).character, 0x00);
    EXPECT_EQ(rowText(2), std::string(80, ' '));
    expectCursorAt(3, 1);
}

}  // namespace
}  // namespace mentry::test
