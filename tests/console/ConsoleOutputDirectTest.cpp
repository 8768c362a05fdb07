/*
 * Checks the direct way of writing text, which bypasses the current colour and the fit rule of
 * printed items. It changes only the characters of the cells, treats carriage return and line feed
 * as separate movements, and presents the screen itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/ConsoleOutputFixture.h"

namespace mentry::test {
namespace {

class DirectText : public ConsoleFixture {};

TEST_F(DirectText, TakesTheColoursTheCellsAlreadyHave) {
    letterRows(0x2A);
    screen.setColour(20);
    moveTo(3, 10);
    cursor().visible = true;
    output.writeDirect("\r\nDisk full\r\n");

    // The text covers nine cells, and the D in the tenth is the letter row 4 held before.
    EXPECT_EQ(textAt(4, 1, 10), "Disk fullD");
    for (int column = 1; column <= 9; ++column)
        EXPECT_EQ(attributeAt(4, column), 0x2A);
    EXPECT_EQ(textAt(3, 1, 10), std::string(10, 'C'));
    expectCursorAt(5, 1);
    EXPECT_FALSE(cursor().visible);
    EXPECT_EQ(device.presents, 1);
    EXPECT_TRUE(device.output.empty());
}

TEST_F(DirectText, StandsAtTheCursorWithoutALineEnd) {
    moveTo(6, 20);
    output.writeDirect("*Break*");
    EXPECT_EQ(textAt(6, 20, 7), "*Break*");
    expectCursorAt(6, 27);
}

// Old row 24, filled with X, moves up to row 23, while the Y row 25 lies outside the window and
// stays.
TEST_F(DirectText, ALineFeedOnTheLastWindowRowScrollsTheWindow) {
    letterRows(0x07);
    moveTo(24, 5);
    output.writeDirect("\r\n");
    expectCursorAt(24, 1);
    EXPECT_EQ(state().windowScrolls, 1u);
    EXPECT_EQ(rowText(23), std::string(80, 'X'));
    EXPECT_EQ(rowText(25), std::string(80, 'Y'));
}

// Row 25 has no row below it, so the cursor goes up to row 24 without a scroll. The column stays
// at 5, because a line feed alone does not return to column 1.
TEST_F(DirectText, ALineFeedFromTheLastRowGoesToTheWindowsLastRow) {
    moveTo(25, 5);
    output.writeDirect("\n");
    expectCursorAt(24, 5);
    EXPECT_EQ(state().windowScrolls, 0u);
}

TEST_F(DirectText, WrapsAtTheEndOfTheRow) {
    moveTo(7, 78);
    output.writeDirect("abcde");
    EXPECT_EQ(textAt(7, 78, 3), "abc");
    EXPECT_EQ(textAt(8, 1, 2), "de");
    expectCursorAt(8, 3);

    // From the pending column the wrap comes before the first byte is written.
    moveTo(9, 81);
    output.writeDirect("f");
    EXPECT_EQ(state().cell(10, 1).character, 'f');
}

}  // namespace
}  // namespace mentry::test
