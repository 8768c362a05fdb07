/*
 * Prints integers and floats as items and checks their text, colours and place on the row. A
 * number that is not negative gets a leading blank, a negative one its minus sign, and both get a
 * trailing blank. These blanks belong to the item: they are coloured, count when the row is nearly
 * full, and go to a channel too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/ConsoleOutputFixture.h"

namespace mentry::test {
namespace {

class NumberItems : public ConsoleFixture {};

TEST_F(NumberItems, TheErrorReportStandsOnOneRow) {
    screen.setColour(20);
    moveTo(9, 1);
    print("Odottamaton virhe (");
    output.printItem(std::int16_t{5});
    print(")! Ohjelma lopetettiin.", console::FollowUp::LineEnd);

    const std::string report = "Odottamaton virhe ( 5 )! Ohjelma lopetettiin.";
    ASSERT_EQ(report.size(), 45u);
    // Reads one cell past the 45 bytes of the report to show that nothing follows it.
    EXPECT_EQ(textAt(9, 1, 46), report + " ");
    EXPECT_EQ(attributeAt(9, 45), 0x84);
    EXPECT_EQ(attributeAt(9, 46), 0x07);
    expectCursorAt(10, 1);
}

TEST_F(NumberItems, ThePaletteShowsEachNumberInItsColour) {
    for (int colour = 1; colour <= 15; ++colour) {
        screen.setColour(colour);
        // Each line end moves down one row from row 1, so colour n stands on row n.
        output.printItem(static_cast<float>(colour), console::FollowUp::LineEnd);
    }
    for (int colour = 1; colour <= 15; ++colour) {
        const std::string number = " " + std::to_string(colour) + " ";
        EXPECT_EQ(textAt(colour, 1, 5), number + std::string(5 - number.size(), ' '));
        EXPECT_EQ(attributeAt(colour, 2), colour);
        // The length of the text is also the column of its trailing blank: " 10 " has 4 bytes and
        // its blank in column 4.
        EXPECT_EQ(attributeAt(colour, static_cast<int>(number.size())), colour);  // the blank too
    }
    expectCursorAt(16, 1);
}

TEST_F(NumberItems, ANegativeNumberTakesThreeCells) {
    output.printItem(std::int16_t{-5});
    output.printItem(-5.0f);
    // Each item is "-5 ", so the second starts at column 4 and the cursor ends at 7.
    EXPECT_EQ(textAt(1, 1, 6), "-5 -5 ");
    expectCursorAt(1, 7);
}

TEST_F(NumberItems, TheTrailingBlankCountsInTheFitRule) {
    moveTo(1, 77);
    output.printItem(std::int16_t{15});  // " 15 " fills columns 77 to 80
    expectCursorAt(1, 81);
    // From column 78 only 3 columns remain for the 4 bytes of " 15 ", so the item moves to row 4.
    moveTo(3, 78);
    output.printItem(std::int16_t{15});
    EXPECT_EQ(textAt(4, 1, 4), " 15 ");
    expectCursorAt(4, 5);
}

TEST_F(NumberItems, GoToAChannelAsNumberTextAndBlank) {
    struct RecordingChannels : runtime::ChannelSink {
        std::string written;
        void checkOutputChannel(int) override {}
        void writeToChannel(int, std::string_view bytes) override { written += bytes; }
    } channels;
    output.attachChannels(channels);
    output.selectOutputChannel(1);
    output.printItem(std::int16_t{5});
    output.printItem(2.5f, console::FollowUp::LineEnd);
    // Two blanks stand between the numbers: the trailing one of 5 and the leading one of 2.5.
    EXPECT_EQ(channels.written, " 5  2.5 \r\n");
}

}  // namespace
}  // namespace mentry::test
