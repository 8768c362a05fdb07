/*
 * Checks what single bytes do when written to the console: move the cursor, show a glyph, sound
 * the bell, write blanks, end a line or clear the screen. The parameterized suites put the cursor
 * at a start position, write one byte and compare the cursor, cells and scroll count. The last
 * suite writes the same text once as a whole and once byte by byte to two separate consoles, which
 * must end up alike. Column 81 in the cases means that a row is full and the wrap is still
 * pending.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <tuple>

#include "console/ConsoleOutputFixture.h"
#include "support/HexByte.h"

namespace mentry::test {
namespace {

// A cursor position with rows and columns counted from 1; the column may be 81 while a wrap is
// pending.
struct Position {
    int row;
    int column;
    friend std::ostream& operator<<(std::ostream& out, Position p) {
        return out << p.row << ":" << p.column;
    }
};

struct MoveCase {
    std::uint8_t byte;
    Position from;
    Position to;
    friend void PrintTo(const MoveCase& c, std::ostream* out) {
        *out << HexByte{c.byte} << " at " << c.from << " goes to " << c.to;
    }
};

// Bytes that only move the cursor: nothing is written, nothing scrolls.
class CursorByte : public ConsoleFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(CursorByte, MovesTheCursorOnly) {
    const MoveCase move = GetParam();
    // Gives each row its own letter, so a scroll or a stray write would show up in the comparison
    // of the cells.
    letterRows(0x07);
    moveTo(move.from.row, move.from.column);
    const console::ScreenState before = state();
    output.writeConsoleByte(move.byte);
    expectCursorAt(move.to.row, move.to.column);
    EXPECT_EQ(state().cells, before.cells);
    EXPECT_EQ(state().windowScrolls, 0u);
}

// The edges matter most here. From 5:80 and from the pending 5:81 the byte 0x1C goes to 6:1 alike,
// while 0x1D steps from 5:81 back to 5:80. In the corners 24:80 and 1:1, and on the first and last
// window rows, the cursor stays where it is.
INSTANTIATE_TEST_SUITE_P(
    HomeAndArrows, CursorByte,
    ::testing::Values(MoveCase{0x0B, {10, 40}, {1, 1}},  // home, without clearing
                      MoveCase{0x1C, {5, 10}, {5, 11}}, MoveCase{0x1C, {5, 80}, {6, 1}},
                      MoveCase{0x1C, {5, 81}, {6, 1}},
                      MoveCase{0x1C, {24, 80}, {24, 80}},  // never scrolls
                      MoveCase{0x1D, {5, 10}, {5, 9}}, MoveCase{0x1D, {5, 1}, {4, 80}},
                      MoveCase{0x1D, {5, 81}, {5, 80}}, MoveCase{0x1D, {1, 1}, {1, 1}},
                      MoveCase{0x1E, {5, 10}, {4, 10}}, MoveCase{0x1E, {1, 10}, {1, 10}},
                      MoveCase{0x1F, {5, 10}, {6, 10}},
                      MoveCase{0x1F, {24, 10}, {24, 10}}));  // never scrolls

// Bytes shown as one glyph cell each, moving the cursor one column.
class GlyphByte : public ConsoleFixture, public ::testing::WithParamInterface<int> {};

TEST_P(GlyphByte, IsWrittenIntoOneCell) {
    const auto byte = static_cast<std::uint8_t>(GetParam());
    screen.setColour(14);
    moveTo(3, 7);
    output.writeConsoleByte(byte);
    // Colour 14 on the default background is attribute 0x0E, and the cell holds the byte value
    // itself as its character.
    EXPECT_EQ(state().cell(3, 7), (console::Cell{byte, 0x0E}));
    expectCursorAt(3, 8);
    EXPECT_EQ(device.bells, 0);
}

INSTANTIATE_TEST_SUITE_P(ControlGlyphs, GlyphByte,
                         ::testing::Values(0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x08, 0x0E,
                                           0x0F, 0x10, 0x14, 0x1A, 0x1B));
INSTANTIATE_TEST_SUITE_P(PrintableGlyphs, GlyphByte,
                         ::testing::Values(0x20, 0x41, 0x7E, 0x7F, 0x80, 0x84, 0x94, 0xFF));

class ControlByte : public ConsoleFixture {};

TEST_F(ControlByte, BellSoundsWithoutMovingTheCursor) {
    moveTo(3, 7);
    const console::ScreenState before = state();
    output.writeConsoleByte(0x07);
    EXPECT_EQ(device.bells, 1);
    // The bell must leave no glyph behind, unlike the bytes of the suites above.
    EXPECT_EQ(state().cells, before.cells);
    expectCursorAt(3, 7);
}

struct TabCase {
    Position from;
    Position to;
    int blanks;  // blanks written, starting at the wrapped-to position
    friend void PrintTo(const TabCase& c, std::ostream* out) {
        *out << "from " << c.from << " to " << c.to << " with " << c.blanks << " blanks";
    }
};

class TabByte : public ConsoleFixture, public ::testing::WithParamInterface<TabCase> {};

// Tab stops lie at columns 9, 17 and so on up to 81. From 2:74 the tab writes 7 blanks in columns
// 74 to 80 and leaves the cursor pending at 81.
TEST_P(TabByte, WritesBlanksUpToTheNextTabStop) {
    const TabCase tab = GetParam();
    letterRows(0x07);
    screen.setColour(14);
    moveTo(tab.from.row, tab.from.column);
    output.writeConsoleByte(0x09);
    expectCursorAt(tab.to.row, tab.to.column);
    // Counts back from the end position, which also holds after a wrap: from 2:81 to 3:9 with 8
    // blanks gives column 1 of row 3.
    const int firstColumn = tab.to.column - tab.blanks;
    EXPECT_EQ(textAt(tab.to.row, firstColumn, tab.blanks),
              std::string(static_cast<std::size_t>(tab.blanks), ' '));
    EXPECT_EQ(attributeAt(tab.to.row, firstColumn), 0x0E);
    // The cell left of the blanks must keep its old attribute. A tab that starts in column 1 has
    // no such cell.
    if (firstColumn > 1) {
        EXPECT_EQ(attributeAt(tab.to.row, firstColumn - 1), 0x07);
    }
}

INSTANTIATE_TEST_SUITE_P(Stops, TabByte,
                         ::testing::Values(TabCase{{2, 1}, {2, 9}, 8}, TabCase{{2, 5}, {2, 9}, 4},
                                           TabCase{{2, 9}, {2, 17}, 8},
                                           TabCase{{2, 74}, {2, 81}, 7},
                                           TabCase{{2, 80}, {2, 81}, 1},
                                           TabCase{{2, 81}, {3, 9}, 8}));

TEST_F(ControlByte, CarriageReturnAndLineFeedAreLineEnds) {
    for (std::uint8_t byte : std::to_array<std::uint8_t>({0x0A, 0x0D})) {
        moveTo(3, 40);
        output.writeConsoleByte(byte);
        expectCursorAt(4, 1);
        // On the last window row the line end has to scroll. One scroll for each of the two bytes
        // makes the 2 expected below.
        moveTo(24, 40);
        output.writeConsoleByte(byte);
        expectCursorAt(24, 1);
    }
    EXPECT_EQ(state().windowScrolls, 2u);
}

TEST_F(ControlByte, FormFeedClearsLikeClearScreen) {
    letterRows(0x07);
    screen.toggleKeyLabels();
    // Fills the screen again after the labels are switched on, so row 25 holds letters. The labels
    // expected there below must therefore have been redrawn by the form feed.
    letterRows(0x07);
    screen.setColour(20);
    moveTo(10, 40);
    output.writeConsoleByte(0x0C);
    for (int row = 1; row <= 24; ++row)
        ASSERT_EQ(rowText(row), std::string(80, ' '));
    // Colour 20 gives attribute 0x84, and clearing fills the window with it down to the last cell.
    EXPECT_EQ(attributeAt(24, 80), 0x84);
    EXPECT_EQ(rowText(25).substr(0, 10), "1       2 ");
    expectCursorAt(1, 1);
}

// A text written in one call lands as its bytes written one by one would: the same cells, cursor,
// scrolls and bell on the screen, the same bytes and column redirected.
struct TextCase {
    std::string text;
    Position from;
    friend void PrintTo(const TextCase& c, std::ostream* out) {
        *out << c.text.size() << " bytes from " << c.from;
    }
};

// A console of its own on an in-memory device.
struct Console {
    explicit Console(bool outputIsScreen) : device(deviceWithScreen(outputIsScreen)) {}
    FakeDevice device;
    console::TextScreen screen;
    // Declared last because it is constructed from the screen and the device above it.
    console::ConsoleOutput output{screen, device};
};

class TextInOneCall : public ::testing::TestWithParam<std::tuple<bool, TextCase>> {};

TEST_P(TextInOneCall, LandsAsItsBytesOneByOne) {
    const auto& [outputIsScreen, textCase] = GetParam();
    Console whole(outputIsScreen);
    Console byByte(outputIsScreen);
    // Both consoles get the same colour and start position. The cursor is made visible so that
    // hiding it is compared too.
    for (Console* console : {&whole, &byByte}) {
        console->screen.setColour(14);
        console->screen.state().cursor.row = textCase.from.row;
        console->screen.state().cursor.column = textCase.from.column;
        console->screen.state().cursor.visible = true;
    }
    whole.output.writeConsoleText(textCase.text);
    for (char byte : textCase.text)
        byByte.output.writeConsoleByte(static_cast<std::uint8_t>(byte));
    // Compares the complete screen states, so a difference in cells, cursor or scroll count fails
    // here.
    EXPECT_EQ(whole.screen.state(), byByte.screen.state());
    EXPECT_EQ(whole.device.output, byByte.device.output);
    // An item that fits or not by the column each left, redirected too.
    const std::string item(30, 'z');
    // The column of a redirected console shows in neither the screen state nor the bytes so far.
    // It decides whether these 30 bytes get a line end first, so a differing column would show up
    // in the output below.
    whole.output.printItem(std::string_view(item));
    byByte.output.printItem(std::string_view(item));
    EXPECT_EQ(whole.screen.state(), byByte.screen.state());
    EXPECT_EQ(whole.device.output, byByte.device.output);
}

// Combine runs each text twice, redirected and on the screen. The long runs of 100 and 200 bytes
// cross row ends, and the starts near row 24 make the window scroll.
INSTANTIATE_TEST_SUITE_P(
    PromptsAndControlBytes, TextInOneCall,
    ::testing::Combine(
        ::testing::Bool(),
        ::testing::Values(TextCase{"Hirvi\x94n nimi? ", {1, 1}}, TextCase{"", {5, 81}},
                          TextCase{std::string(100, 'x') + "\r\nab\tc\ad", {3, 70}},
                          TextCase{"\x0B\x1C\x1D\x1E\x1Fup\x0Cclear\x7F\xFF", {24, 80}},
                          TextCase{std::string(200, 'y'), {24, 1}},
                          TextCase{"a\nb\rc\x01\x1B", {24, 79}})));

}  // namespace
}  // namespace mentry::test
