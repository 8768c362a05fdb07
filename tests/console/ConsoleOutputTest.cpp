/*
 * Covers the core rules of printing to the screen: when an item starts on a new row, how it wraps,
 * when the window scrolls and when the cursor is hidden. An item that is longer than the rest of
 * its row gets a line end first, unless it starts at column 1, where it simply wraps. A full row
 * leaves the cursor at column 81, and the wrap happens when the next glyph arrives. Rows 1 to 24
 * scroll, while row 25 stays in place.
 */
#include "console/ConsoleOutput.h"

#include <gtest/gtest.h>

#include <string>

#include "console/ConsoleOutputFixture.h"

namespace mentry::test {
namespace {

class ConsoleText : public ConsoleFixture {};

struct FitCase {
    // From 1 to 81, where 81 stands for a full row with its wrap pending.
    int startColumn;
    std::size_t length;
    int firstRow;  // where the first byte lands (row 1 unless a line end came first)
    int firstColumn;
    int endRow;
    int endColumn;
    friend void PrintTo(const FitCase& c, std::ostream* out) {
        *out << c.length << (c.length == 1 ? " byte" : " bytes") << " from column " << c.startColumn
             << " start at " << c.firstRow << ":" << c.firstColumn << " and end at " << c.endRow
             << ":" << c.endColumn;
    }
};

class FitRule : public ConsoleFixture, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitRule, DecidesWhetherTheTextStartsOnTheNextRow) {
    const FitCase fit = GetParam();
    moveTo(1, fit.startColumn);
    // The "<" marks the first byte, so its cell shows whether a line end came first. The length
    // must be at least 1, since length - 1 is unsigned.
    const std::string text = std::string(1, '<') + std::string(fit.length - 1, 'x');
    print(text);
    EXPECT_EQ(state().cell(fit.firstRow, fit.firstColumn).character, '<');
    expectCursorAt(fit.endRow, fit.endColumn);
}

// The space left is 81 minus the start column, so column 40 takes 41 bytes and sends 42 to the
// next row. The 300 bytes from column 1 fill three rows and put 60 on row 4, ending at column 61.
// The 255 bytes from column 2 begin on row 2, fill three rows and put 15 on row 5, ending at
// column 16.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FitRule,
    ::testing::Values(FitCase{1, 80, 1, 1, 1, 81},     // fills the row, column pending at 81
                      FitCase{2, 80, 2, 1, 2, 81},     // does not fit: line end first
                      FitCase{75, 10, 2, 1, 2, 11},    // remaining 6
                      FitCase{75, 6, 1, 75, 1, 81},    // exactly the remaining 6
                      FitCase{81, 1, 2, 1, 2, 2},      // remaining 0
                      FitCase{1, 81, 1, 1, 2, 2},      // the last byte wraps alone
                      FitCase{1, 100, 1, 1, 2, 21},    // wraps once
                      FitCase{1, 300, 1, 1, 4, 61},    // at column 1 however long
                      FitCase{40, 41, 1, 40, 1, 81},   // exactly the remaining 41
                      FitCase{40, 42, 2, 1, 2, 43},    // one byte more than remaining
                      FitCase{2, 255, 2, 1, 5, 16}));  // longer than a row: line end first

// At column 81 nothing remains, yet no bytes need no room, so the pending wrap is left as it is.
TEST_F(ConsoleText, AnEmptyTextNeverMakesALineEnd) {
    moveTo(3, 81);
    print("");
    expectCursorAt(3, 81);
}

TEST_F(ConsoleText, AnEmptyTextWithALineEndOnlyMovesToTheNextRow) {
    moveTo(3, 40);
    const console::ScreenState before = state();
    print("", console::FollowUp::LineEnd);
    expectCursorAt(4, 1);
    EXPECT_EQ(state().cells, before.cells);
}

TEST_F(ConsoleText, GlyphsTakeTheCurrentAttribute) {
    screen.setColour(14, 1);
    print("ab");
    // Foreground 14 goes into the low half of the attribute and background 1 into the high half,
    // giving 0x1E.
    EXPECT_EQ(attributeAt(1, 1), 0x1E);
    EXPECT_EQ(attributeAt(1, 2), 0x1E);
    EXPECT_EQ(attributeAt(1, 3), 0x07);
}

TEST_F(ConsoleText, ALineEndOnTheLastWindowRowScrollsTheWindowOnly) {
    // Fills row 25 as well, with "Y", so its staying in place can be checked after the scroll.
    letterRows(0x4E);
    screen.setColour(1, 2);
    moveTo(24, 30);
    output.consoleLineEnd();

    for (int row = 1; row <= 23; ++row) {
        // Row r held the letter 'A' + r - 1; after the scroll it shows the letter of the row
        // below, 'A' + r.
        EXPECT_EQ(rowText(row), std::string(80, static_cast<char>('A' + row))) << "row " << row;
    }
    EXPECT_EQ(rowText(24), std::string(80, ' '));
    // The row that comes in takes the current colours, 0x21, and not those of the rows that moved.
    EXPECT_EQ(attributeAt(24, 1), 0x21);
    EXPECT_EQ(attributeAt(24, 80), 0x21);
    EXPECT_EQ(rowText(25), std::string(80, 'Y'));
    EXPECT_EQ(attributeAt(25, 1), 0x4E);
    expectCursorAt(24, 1);
    EXPECT_EQ(state().windowScrolls, 1u);
}

// The 80 bytes fill row 24 without scrolling. The extra "b" resolves the pending wrap, which
// scrolls once and puts it in column 1.
TEST_F(ConsoleText, WrappingOnTheLastWindowRowScrolls) {
    moveTo(24, 1);
    print(std::string(80, 'a') + "b");
    EXPECT_EQ(state().windowScrolls, 1u);
    EXPECT_EQ(rowText(23), std::string(80, 'a'));
    EXPECT_EQ(textAt(24, 1, 2), "b ");
    expectCursorAt(24, 2);
}

TEST_F(ConsoleText, TheCursorIsHiddenAfterEveryByteAndLineEnd) {
    for (std::uint8_t byte : std::to_array<std::uint8_t>({0x41, 0x07, 0x09, 0x0B, 0x1C})) {
        // Made visible again before each write, so that each byte has to hide the cursor by
        // itself.
        cursor().visible = true;
        output.writeConsoleByte(byte);
        EXPECT_FALSE(cursor().visible) << "byte " << int{byte};
    }
    cursor().visible = true;
    output.consoleLineEnd();
    EXPECT_FALSE(cursor().visible);
    cursor().visible = true;
    print("text");
    EXPECT_FALSE(cursor().visible);
}

// Text is written to the cells in runs; the result must be that of writing byte by byte.
TEST_F(ConsoleText, PrintingATextEqualsWritingItsBytesOneByOne) {
    std::string text;
    // Each round mixes runs of letters with tabs, glyph bytes, cursor moves and line ends, so runs
    // are broken off at different columns.
    for (int i = 0; i < 6; ++i) {
        text += std::string(37, static_cast<char>('a' + i));
        text += "\x09\x01\x1c\x1d\x1e\x0d";
        text += std::string(50, static_cast<char>('A' + i));
        text += "\x0a\x08\x1f\xff\x09";
    }
    // Column 1 keeps the fit rule from adding a line end that the byte-by-byte writing would not
    // make. Starting at row 20 lets the text reach the bottom soon.
    moveTo(20, 1);
    print(text);

    console::TextScreen byteScreen;
    FakeDevice byteDevice;
    console::ConsoleOutput byteOutput(byteScreen, byteDevice);
    byteScreen.state().cursor.row = 20;
    for (char byte : text)
        byteOutput.writeConsoleByte(static_cast<std::uint8_t>(byte));

    EXPECT_EQ(state(), byteScreen.state());
    // Makes sure the comparison really covered scrolling.
    EXPECT_GT(state().windowScrolls, 0u);
}

// These bytes would sound the bell or move the cursor through writeConsoleByte; writeGlyph puts
// each into one cell.
TEST_F(ConsoleText, TheEchoShowsEveryByteAsItsGlyph) {
    for (std::uint8_t byte : std::to_array<std::uint8_t>({0x07, 0x09, 0x0A, 0x0D, 0x1C, 0x1F}))
        output.writeGlyph(byte);
    EXPECT_EQ(textAt(1, 1, 6), "\x07\x09\x0a\x0d\x1c\x1f");
    expectCursorAt(1, 7);
    EXPECT_EQ(device.bells, 0);
}

TEST_F(ConsoleText, TheEchoWrapsFromThePendingColumnFirst) {
    moveTo(5, 81);
    cursor().visible = true;
    output.writeGlyph('z');
    // The pending wrap is carried out first, so the glyph lands at 6:1 and the cursor ends behind
    // it at 6:2.
    EXPECT_EQ(state().cell(6, 1).character, 'z');
    expectCursorAt(6, 2);
    EXPECT_FALSE(cursor().visible);
}

}  // namespace
}  // namespace mentry::test
