/*
 * Checks the screen model through its public state: mode switches, colours, clearing, the key
 * label line, and the taking over and restoring of the start screen. Tests that look for blanking
 * or for untouched content first fill the cells with 'X' and put the cursor off the screen's
 * width, so that neither result can come about by chance. Refusals run through a helper that turns
 * a raised error into its code, and a copy of the whole state taken beforehand must still be equal
 * afterwards. Rows and columns count from 1 throughout.
 */
#include "console/TextScreen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "runtime/RaiseError.h"
#include "support/HexByte.h"

namespace mentry::console {
namespace {

// The code an operation raised, or 0 when it completed.
runtime::ErrorCode raisedBy(const std::function<void()>& operation) {
    // Catches RaisedError alone, so an exception of another type leaves the helper and fails the
    // test instead of passing for a code.
    try {
        operation();
    } catch (const runtime::RaisedError& error) {
        return error.code;
    }
    return 0;
}

// Reads the width from the state, so the text is 40 characters long in a 40-column mode. Trailing
// blanks are kept, and expected strings must therefore span the full row.
std::string rowText(const ScreenState& state, int row) {
    std::string text;
    for (int column = 1; column <= state.columns; ++column) {
        text += static_cast<char>(state.cell(row, column).character);
    }
    return text;
}

// A single cell in another attribute makes the answer false. The characters are not looked at, so
// tests pair this with rowText.
bool rowHasAttribute(const ScreenState& state, int row, std::uint8_t attribute) {
    for (int column = 1; column <= state.columns; ++column) {
        if (state.cell(row, column).attribute != attribute) return false;
    }
    return true;
}

// Every cell shows `character` in attribute 0x07, the cursor stands at row 10, column 81.
void fillScreen(ScreenState& state, char character) {
    // Writes the cells directly and not through the screen, so the mode, the window and the
    // current colours stay as they were. Cells keep their number, whatever the mode.
    for (Cell& cell : state.cells)
        cell = Cell{static_cast<std::uint8_t>(character), 0x07};
    state.cursor.row = 10;
    // One beyond the last column of an 80-column screen, a place that no test expects after a
    // clear or a mode switch.
    state.cursor.column = 81;
}

// Ten labels of eight columns each, the number padded with blanks: 10 x 8 = 80 characters.
const std::string kLabels80 =
    "1       2       3       4       5       6       7       8       9       10      ";

// What the screen must hold after a switch to `mode`. The attribute belongs to the foreground on
// background 0, so foreground 15 goes with 0x0F.
struct ModeCase {
    int mode;
    int columns;
    int rows;
    int foreground;
    std::uint8_t attribute;
    // GoogleTest finds this friend by the type of its argument and prints the case with it instead
    // of its raw bytes.
    friend void PrintTo(const ModeCase& c, std::ostream* out) {
        *out << "mode " << c.mode << " is " << c.columns << "x" << c.rows << " in colour "
             << c.foreground;
    }
};

class ScreenModeSwitch : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ScreenModeSwitch, TakesTheModeGeometryAndBlanksTheScreen) {
    const ModeCase expected = GetParam();
    TextScreen screen;
    fillScreen(screen.state(), 'X');
    // None of these three colours is what a mode sets, so the checks of foreground, background and
    // border below fail if the switch leaves one of them alone.
    screen.setColour(20, 3, 4);
    screen.setScreenMode(expected.mode);

    const ScreenState& state = screen.state();
    EXPECT_EQ(state.modeNumber, expected.mode);
    EXPECT_EQ(state.columns, expected.columns);
    EXPECT_EQ(state.rows, expected.rows);
    EXPECT_EQ(state.windowTop, 1);
    // The window ends one row above the last one, which is left to the key labels: in mode 12 it
    // covers rows 1 to 29 of 30.
    EXPECT_EQ(state.windowBottom, expected.rows - 1);
    EXPECT_EQ(state.outputWidth, expected.columns);
    EXPECT_EQ(state.foreground, expected.foreground);
    EXPECT_EQ(state.background, 0);
    EXPECT_EQ(state.border, 0);
    EXPECT_EQ(state.attribute, expected.attribute);
    // Stops the test on a wrong size, because the loops below address cells by the expected rows
    // and columns.
    ASSERT_EQ(state.cells.size(), static_cast<std::size_t>(expected.columns * expected.rows));
    // The window rows and the last row are blanked in different attributes, hence the separate
    // check after the loop. In mode 11 rows 1 to 29 hold 0x07 and row 30 holds 0x01.
    for (int row = 1; row < expected.rows; ++row) {
        EXPECT_EQ(rowText(state, row), std::string(static_cast<std::size_t>(expected.columns), ' '))
            << "row " << row;
        EXPECT_TRUE(rowHasAttribute(state, row, 0x07)) << "row " << row;
    }
    EXPECT_EQ(rowText(state, expected.rows),
              std::string(static_cast<std::size_t>(expected.columns), ' '));
    EXPECT_TRUE(rowHasAttribute(state, expected.rows, expected.attribute));
    EXPECT_EQ(state.cursor.row, 1);
    EXPECT_EQ(state.cursor.column, 1);
    EXPECT_FALSE(state.cursor.visible);
}

INSTANTIATE_TEST_SUITE_P(GraphicsModes, ScreenModeSwitch,
                         ::testing::Values(ModeCase{11, 80, 30, 1, 0x01},
                                           ModeCase{12, 80, 30, 15, 0x0F},
                                           ModeCase{13, 40, 25, 15, 0x0F}));

TEST(ScreenMode, TextModeAfterModeTwelveIsTheBlankEightyByTwentyFiveScreen) {
    TextScreen screen;
    fillScreen(screen.state(), 'X');
    screen.setColour(20);
    // The detour is needed: a new screen is already in mode 0, and setting the current mode again
    // changes nothing, so the 'X' cells would stay.
    screen.setScreenMode(12);
    screen.setScreenMode(0);

    const ScreenState& state = screen.state();
    EXPECT_EQ(state.columns, 80);
    EXPECT_EQ(state.rows, 25);
    EXPECT_EQ(state.windowBottom, 24);
    EXPECT_EQ(state.foreground, 7);
    EXPECT_EQ(state.background, 0);
    EXPECT_EQ(state.attribute, 0x07);
    ASSERT_EQ(state.cells.size(), 80u * 25u);
    // The text mode's own attribute is 0x07 too, so the last row needs no check of its own here.
    // ASSERT ends the test at the first wrong cell instead of reporting up to 2000 of them.
    for (const Cell& cell : state.cells)
        ASSERT_EQ(cell, (Cell{0x20, 0x07}));
    EXPECT_EQ(state.cursor, (ConsoleCursor{1, 1, false, CursorShape::Underline}));
}

// Text mode takes its width from the mode before it: 13 has 40 columns and leaves 40, while 11 has
// 80 and brings 80 back.
TEST(ScreenMode, TextModeStaysNarrowOnlyWhenItComesFromAFortyColumnMode) {
    TextScreen screen;
    screen.setScreenMode(13);
    screen.setScreenMode(0);
    EXPECT_EQ(screen.state().columns, 40);
    EXPECT_EQ(screen.state().rows, 25);
    screen.setScreenMode(11);
    screen.setScreenMode(0);
    EXPECT_EQ(screen.state().columns, 80);
}

TEST(ScreenMode, TheCurrentModeAgainChangesNothing) {
    TextScreen screen;
    fillScreen(screen.state(), 'X');
    screen.setColour(14, 1);
    // A full copy, with the filled cells, the cursor at column 81 and the attribute 0x1E.
    // Comparing it as a whole also shows that the colours are not reset and the cursor is not
    // homed.
    const ScreenState before = screen.state();
    screen.setScreenMode(0);
    EXPECT_EQ(screen.state(), before);
}

class ScreenModeRefusal : public ::testing::TestWithParam<int> {};

TEST_P(ScreenModeRefusal, RaisesIllegalFunctionCallAndLeavesEverythingAsItWas) {
    TextScreen screen;
    fillScreen(screen.state(), 'X');
    screen.setColour(14, 1, 2);
    const ScreenState before = screen.state();
    EXPECT_EQ(raisedBy([&] { screen.setScreenMode(GetParam()); }),
              runtime::errc::IllegalFunctionCall);
    EXPECT_EQ(screen.state(), before);
}

// Numbers between and beyond the known modes, and both ends of the 16-bit range. 256 would turn
// into 0, the current mode, if the number were cut to a byte before the check, and would then pass
// without an error.
INSTANTIATE_TEST_SUITE_P(UnknownOrOutOfRange, ScreenModeRefusal,
                         ::testing::Values(1, 5, 10, 14, 255, 256, -1, 32767, -32768));

TEST(ScreenMode, ADisplayWithoutTheModeRefusesItAndKeepsTheScreen) {
    // The function given to the constructor answers for the display whether it has a mode. This
    // one lacks only mode 12, so the switches to 11 and 0 further down must still succeed after
    // the refusal.
    TextScreen screen([](int mode) { return mode != 12; });
    fillScreen(screen.state(), 'X');
    const ScreenState before = screen.state();
    EXPECT_EQ(raisedBy([&] { screen.setScreenMode(12); }), runtime::errc::IllegalFunctionCall);
    EXPECT_EQ(screen.state(), before);
    EXPECT_EQ(raisedBy([&] { screen.setScreenMode(11); }), 0);
    EXPECT_EQ(raisedBy([&] { screen.setScreenMode(0); }), 0);
}

TEST(ScreenMode, TextModeNeedsNothingOfTheDisplay) {
    TextScreen screen([](int) { return false; });
    // Shows that the display is asked at all, before the switch to mode 0 shows that its answer
    // does not count there.
    EXPECT_EQ(raisedBy([&] { screen.setScreenMode(13); }), runtime::errc::IllegalFunctionCall);
    // With this display no graphics mode can be reached by a call. Left at 0, the next switch
    // would be the one that changes nothing and would prove nothing.
    screen.state().modeNumber = 12;  // as if taken over in a graphics mode
    EXPECT_EQ(raisedBy([&] { screen.setScreenMode(0); }), 0);
}

// An empty optional is an argument not given, so that colour keeps the value it had before.
struct ColourCase {
    std::optional<int> foreground;
    std::optional<int> background;
    std::uint8_t attribute;
    friend void PrintTo(const ColourCase& c, std::ostream* out) {
        if (c.foreground) *out << "foreground " << *c.foreground << " ";
        if (c.background) *out << "background " << *c.background << " ";
        *out << "gives " << test::HexByte{c.attribute};
    }
};

class AttributeByte : public ::testing::TestWithParam<ColourCase> {};

TEST_P(AttributeByte, IsComposedFromForegroundAndBackground) {
    const ColourCase colours = GetParam();
    TextScreen screen;
    screen.setColour(20, 0);  // blink on, so a later foreground below 16 must turn it off
    screen.setColour(colours.foreground, colours.background);
    EXPECT_EQ(screen.state().attribute, colours.attribute);
}

// The low four bits come from the foreground, bits 4 to 6 from the background's low three bits,
// and bit 7 is set for foregrounds from 16. So 20 = 16 + 4 gives 0x84, and 14 on 15 gives 0x7E
// because 15 keeps only 7. In the last case the foreground 20 set beforehand remains, and
// background 1 makes 0x84 into 0x94.
INSTANTIATE_TEST_SUITE_P(
    Colours, AttributeByte,
    ::testing::Values(ColourCase{15, std::nullopt, 0x0F}, ColourCase{7, std::nullopt, 0x07},
                      ColourCase{20, std::nullopt, 0x84}, ColourCase{31, std::nullopt, 0x8F},
                      ColourCase{16, std::nullopt, 0x80}, ColourCase{0, 9, 0x10},
                      ColourCase{14, 15, 0x7E}, ColourCase{std::nullopt, 1, 0x94}));

TEST(Colour, ArgumentsNotGivenKeepTheirValues) {
    TextScreen screen;
    screen.setColour(14, 3, 5);
    // Only the border is given. The attribute must stay 14 on 3, which is 0x3E, as the border has
    // no part in it.
    screen.setColour(std::nullopt, std::nullopt, 9);
    EXPECT_EQ(screen.state().foreground, 14);
    EXPECT_EQ(screen.state().background, 3);
    EXPECT_EQ(screen.state().border, 9);
    EXPECT_EQ(screen.state().attribute, 0x3E);
}

TEST(Colour, TextAlreadyOnTheScreenKeepsItsColours) {
    TextScreen screen;
    fillScreen(screen.state(), 'X');
    // The current attribute becomes 0xC4, far from the 0x07 in the cells, so a repaint of existing
    // text would show.
    screen.setColour(20, 4);
    for (const Cell& cell : screen.state().cells)
        ASSERT_EQ(cell.attribute, 0x07);
}

struct BadColours {
    std::optional<int> foreground;
    std::optional<int> background;
    std::optional<int> border;
    friend void PrintTo(const BadColours& c, std::ostream* out) {
        // Giving no colour at all is one of the refused cases and needs words of its own, since
        // the loop would print nothing for it.
        if (!c.foreground && !c.background && !c.border) *out << "no colour given";
        const char* blank = "";
        for (auto [what, value] :
             {std::pair{"foreground", c.foreground}, std::pair{"background", c.background},
              std::pair{"border", c.border}}) {
            if (!value) continue;
            *out << blank << what << " " << *value;
            blank = " ";
        }
    }
};

class ColourRefusal : public ::testing::TestWithParam<BadColours> {};

TEST_P(ColourRefusal, RaisesIllegalFunctionCallBeforeChangingAnyColour) {
    const BadColours colours = GetParam();
    TextScreen screen;
    // Sets colours that differ from the acceptable ones in the cases below. If 15 were stored
    // before a bad background or border was noticed, the foreground would no longer be 14.
    screen.setColour(14, 1, 2);
    const ScreenState before = screen.state();
    EXPECT_EQ(
        raisedBy([&] { screen.setColour(colours.foreground, colours.background, colours.border); }),
        runtime::errc::IllegalFunctionCall);
    EXPECT_EQ(screen.state(), before);
}

// Foreground 32 and background 16 are the first values too high, as 31 and 15 are accepted above.
// The cases with a good foreground put the bad value behind it, to catch a check made argument by
// argument while storing.
INSTANTIATE_TEST_SUITE_P(OutOfRange, ColourRefusal,
                         ::testing::Values(BadColours{32, {}, {}}, BadColours{-1, {}, {}},
                                           BadColours{256, {}, {}}, BadColours{15, 16, {}},
                                           BadColours{15, -1, {}}, BadColours{15, 0, 16},
                                           BadColours{{}, {}, 300}, BadColours{{}, {}, {}}));

class ClearOption : public ::testing::TestWithParam<int> {};

// Rows 1 to 24 only: what happens to row 25 depends on the option and is checked by the two tests
// after this one.
TEST_P(ClearOption, BlanksTheWindowInTheCurrentAttributeAndHomesTheCursor) {
    TextScreen screen;
    fillScreen(screen.state(), 'X');
    screen.setColour(20);
    screen.clearScreen(GetParam());

    const ScreenState& state = screen.state();
    for (int row = 1; row <= 24; ++row) {
        EXPECT_EQ(rowText(state, row), std::string(80, ' ')) << "row " << row;
        EXPECT_TRUE(rowHasAttribute(state, row, 0x84)) << "row " << row;
    }
    EXPECT_EQ(state.cursor, (ConsoleCursor{1, 1, false, CursorShape::Underline}));
}

// -1 stands for an option not given. Read as unsigned it is 65535, which is why the refused values
// below end at 65534.
INSTANTIATE_TEST_SUITE_P(AbsentZeroAndTwo, ClearOption, ::testing::Values(-1, 0, 2));

TEST(Clear, WithoutOptionOrWithZeroRefreshesTheLastRow) {
    for (int option : {-1, 0}) {
        // A new screen for each option, so that the second round cannot find row 25 already
        // blanked by the first.
        TextScreen screen;
        fillScreen(screen.state(), 'X');
        screen.setColour(20);
        screen.clearScreen(option);
        EXPECT_EQ(rowText(screen.state(), 25), std::string(80, ' ')) << "option " << option;
        EXPECT_TRUE(rowHasAttribute(screen.state(), 25, 0x84)) << "option " << option;
    }
}

TEST(Clear, OptionTwoLeavesTheLastRowAlone) {
    TextScreen screen;
    fillScreen(screen.state(), 'X');
    screen.setColour(20);
    screen.clearScreen(2);
    EXPECT_EQ(rowText(screen.state(), 25), std::string(80, 'X'));
    // The row keeps its old attribute as well as its text, although the current one is 0x84 by
    // now.
    EXPECT_TRUE(rowHasAttribute(screen.state(), 25, 0x07));
}

// Option 1 is accepted, unlike 3 and above, yet has no effect here: even the cursor stays at
// column 81.
TEST(Clear, OptionOneClearsNothingInTextMode) {
    TextScreen screen;
    fillScreen(screen.state(), 'X');
    const ScreenState before = screen.state();
    screen.clearScreen(1);
    EXPECT_EQ(screen.state(), before);
}

class ClearRefusal : public ::testing::TestWithParam<int> {};

TEST_P(ClearRefusal, RaisesIllegalFunctionCallAndLeavesTheScreen) {
    TextScreen screen;
    fillScreen(screen.state(), 'X');
    const ScreenState before = screen.state();
    EXPECT_EQ(raisedBy([&] { screen.clearScreen(GetParam()); }),
              runtime::errc::IllegalFunctionCall);
    EXPECT_EQ(screen.state(), before);
}

// 16-bit values read as unsigned: 3 to 65534 (-2 is 65534).
INSTANTIATE_TEST_SUITE_P(OtherValues, ClearRefusal, ::testing::Values(3, 255, 32767, -2, -32768));

TEST(KeyLabels, ToggleDrawsTheLabelLineAtOnceInTheCurrentAttribute) {
    TextScreen screen;
    screen.setColour(14, 1);
    // A place inside the window, away from both row 25 and the home position, shows that drawing
    // the labels does not carry the cursor along.
    screen.state().cursor = ConsoleCursor{7, 33, false, CursorShape::Underline};
    screen.toggleKeyLabels();
    EXPECT_TRUE(screen.state().keyLabelsOn);
    EXPECT_EQ(rowText(screen.state(), 25), kLabels80);
    // Foreground 14 on background 1: 1 x 16 + 14 = 0x1E.
    EXPECT_TRUE(rowHasAttribute(screen.state(), 25, 0x1E));
    EXPECT_EQ(screen.state().cursor.row, 7);
    EXPECT_EQ(screen.state().cursor.column, 33);

    screen.toggleKeyLabels();
    EXPECT_EQ(rowText(screen.state(), 25), std::string(80, ' '));
}

TEST(KeyLabels, ClearingDrawsTheLineAgain) {
    TextScreen screen;
    screen.toggleKeyLabels();
    // Overwrites the labels drawn by the toggle, so those found on row 25 at the end must come
    // from the clearing.
    fillScreen(screen.state(), 'X');
    screen.clearScreen();
    EXPECT_EQ(rowText(screen.state(), 24), std::string(80, ' '));
    EXPECT_EQ(rowText(screen.state(), 25), kLabels80);
}

TEST(KeyLabels, ModeSwitchesKeepTheFlagAndDrawTheLineOnTheirLastRow) {
    TextScreen screen;
    screen.toggleKeyLabels();
    screen.setScreenMode(12);
    EXPECT_EQ(rowText(screen.state(), 30), kLabels80);
    // In a mode of 30 rows, row 25 is an ordinary window row, and no labels may be left there from
    // text mode.
    EXPECT_EQ(rowText(screen.state(), 25), std::string(80, ' '));
    screen.setScreenMode(13);
    // Forty columns hold five labels of eight, so the line is cut after the fifth.
    EXPECT_EQ(rowText(screen.state(), 25), "1       2       3       4       5       ");
    // Without this step text mode would keep the 40 columns of mode 13, and the full line expected
    // below would not fit.
    screen.setScreenMode(11);
    screen.setScreenMode(0);
    EXPECT_TRUE(screen.state().keyLabelsOn);
    EXPECT_EQ(rowText(screen.state(), 25), kLabels80);
}

TEST(StartScreen, IsTakenOverWithoutClearing) {
    TextScreen screen;
    fillScreen(screen.state(), 'X');
    // Cursor and content are both put in place before the takeover, which must leave the position
    // and the filled rows alone.
    screen.state().cursor = ConsoleCursor{5, 10, true, CursorShape::LowerHalf};
    screen.adoptStartScreen();

    const ScreenState& state = screen.state();
    EXPECT_EQ(rowText(state, 3), std::string(80, 'X'));
    EXPECT_EQ(state.modeNumber, 0);
    EXPECT_EQ(state.attribute, 0x07);
    EXPECT_FALSE(state.keyLabelsOn);
    EXPECT_EQ(state.cursor.row, 5);
    EXPECT_EQ(state.cursor.column, 10);
}

TEST(StartScreen, ACursorOnTheLastRowMovesIntoTheWindow) {
    TextScreen screen;
    // The last row lies outside the window of rows 1 to 24, so the takeover moves the cursor to
    // the nearest row within it.
    screen.state().cursor.row = 25;
    screen.adoptStartScreen();
    EXPECT_EQ(screen.state().cursor.row, 24);
}

TEST(StartScreen, RestoringTheSameModeKeepsTheContentAndShowsTheCursorInItsStartShape) {
    TextScreen screen;
    // Must be set before adoptStartScreen, which is where the screen learns the shape that
    // restoring brings back.
    screen.state().cursor.shape = CursorShape::LowerHalf;
    screen.adoptStartScreen();
    screen.setScreenMode(12);
    screen.setScreenMode(0);
    screen.toggleKeyLabels();
    fillScreen(screen.state(), 'X');
    // Hidden and in another shape, so the visible LowerHalf cursor expected at the end can only
    // come from what was remembered. Its position is not restored: row 5 stays.
    screen.state().cursor = ConsoleCursor{5, 1, false, CursorShape::Underline};
    screen.restoreStartScreen();

    const ScreenState& state = screen.state();
    EXPECT_EQ(rowText(state, 24), std::string(80, 'X'));
    EXPECT_FALSE(state.keyLabelsOn);
    // The labels were on, so restoring switches them off and blanks their row, while the rows
    // above keep their 'X'.
    EXPECT_EQ(rowText(state, 25), std::string(80, ' '));
    EXPECT_EQ(state.cursor, (ConsoleCursor{5, 1, true, CursorShape::LowerHalf}));
}

TEST(StartScreen, RestoringFromAnotherModeSetsTheStartModeAgain) {
    TextScreen screen;
    screen.adoptStartScreen();
    screen.setScreenMode(12);
    screen.toggleKeyLabels();
    // The mode differs from the one taken over, so this goes through a real mode switch: the cells
    // are blanked and the cursor goes home, unlike the restore within the same mode.
    screen.restoreStartScreen();

    const ScreenState& state = screen.state();
    EXPECT_EQ(state.modeNumber, 0);
    EXPECT_EQ(state.columns, 80);
    EXPECT_EQ(state.rows, 25);
    ASSERT_EQ(state.cells.size(), 80u * 25u);
    for (const Cell& cell : state.cells)
        ASSERT_EQ(cell, (Cell{0x20, 0x07}));
    EXPECT_FALSE(state.keyLabelsOn);
    EXPECT_EQ(state.cursor.row, 1);
    EXPECT_EQ(state.cursor.column, 1);
    EXPECT_TRUE(state.cursor.visible);
}

}  // namespace
}  // namespace mentry::console
