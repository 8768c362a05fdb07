/*
 * Checks a console whose output is not a screen: bytes go to the device as a stream and the screen
 * model is left alone by printing. Carriage returns and line feeds become CR LF, while other
 * control bytes pass unchanged. The output still keeps a column over the bytes sent, and an item
 * that does not fit in the rest of 80 columns gets a line end first. Colours and clearing work on
 * the model without sending anything.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/ConsoleOutputFixture.h"

namespace mentry::test {
namespace {

class Redirected : public ConsoleFixture {
  protected:
    Redirected() : ConsoleFixture(false) {}
};

TEST_F(Redirected, BytesGoOutUnchangedExceptLineEndsAsCrLf) {
    // A lone return and a lone line feed each become a full CR LF pair.
    print("A\rB\nC\x07\x08\x09\x0b\x0c\x1b\x1c\x1f\x7f\x94\xff");
    EXPECT_EQ(device.output, "A\r\nB\r\nC\x07\x08\x09\x0b\x0c\x1b\x1c\x1f\x7f\x94\xff");
    EXPECT_EQ(device.bells, 0);  // the bell byte is written, not sounded
}

TEST_F(Redirected, SingleBytesAndTheEchoFollowTheSameRule) {
    output.writeConsoleByte('x');
    output.writeConsoleByte(0x0D);
    // Redirected, the echo turns a line feed into a line end; on a screen the same call shows its
    // glyph.
    output.writeGlyph(0x0A);
    output.writeGlyph(0x07);
    output.consoleLineEnd();
    EXPECT_EQ(device.output, "x\r\n\r\n\x07\r\n");
}

TEST_F(Redirected, NothingIsWrappedAndTheScreenModelStaysAsItWas) {
    const console::ScreenState before = state();
    print(std::string(100, 'a'), console::FollowUp::LineEnd);
    EXPECT_EQ(device.output, std::string(100, 'a') + "\r\n");
    // The cursor is part of this state, so the column used for fitting redirected items must be
    // kept elsewhere.
    EXPECT_EQ(state(), before);
}

struct RedirectedFit {
    std::string name;
    std::string before;  // written first
    std::size_t length;  // then a text of this many bytes
    // Whether CR LF is expected ahead of the second text.
    bool lineEndFirst;
    friend void PrintTo(const RedirectedFit& c, std::ostream* out) { *out << c.name; }
};

class RedirectedFitRule : public Redirected, public ::testing::WithParamInterface<RedirectedFit> {};

TEST_P(RedirectedFitRule, CountsTheColumnOverTheBytesWrittenSinceTheLastLineEnd) {
    const RedirectedFit fit = GetParam();
    print(fit.before);
    // Drops the bytes of the first text, so that the comparison sees just the second one and its
    // possible line end.
    device.output.clear();
    const std::string text(fit.length, 'x');
    print(text);
    EXPECT_EQ(device.output, (fit.lineEndFirst ? "\r\n" : "") + text);
}

// After 74 bytes 6 columns remain, so 6 bytes fit and 7 do not. A return, form feed or home byte
// starts the count again, leaving room for 80. In TabAfterFormFeed, "ab" reaches column 3 and the
// tab column 9; 72 columns remain, one too few for 73 bytes. The bell fills the 80th column,
// although on a screen it takes none.
INSTANTIATE_TEST_SUITE_P(
    Columns, RedirectedFitRule,
    ::testing::Values(RedirectedFit{"Fits", std::string(74, 'a'), 6, false},
                      RedirectedFit{"DoesNotFit", std::string(74, 'a'), 7, true},
                      RedirectedFit{"PastTheRow", std::string(100, 'a'), 1, true},
                      RedirectedFit{"CarriageReturnResets", std::string(74, 'a') + "\r", 80, false},
                      RedirectedFit{"FormFeedResets", std::string(74, 'a') + "\x0c", 80, false},
                      RedirectedFit{"HomeResets", std::string(74, 'a') + "\x0b", 80, false},
                      RedirectedFit{"TextAfterFormFeedCounts",
                                    std::string(74, 'a') + "\x0c" + "abcdef", 75, true},
                      RedirectedFit{"TabAfterFormFeed", std::string(74, 'a') + "\x0c" + "ab\t", 73,
                                    true},
                      RedirectedFit{"TabToColumnNine", "\t", 72, false},
                      RedirectedFit{"TabFromColumnEight", "abcdefg\t", 73, true},
                      RedirectedFit{"BellCounts", std::string(79, 'a') + "\x07", 1, true},
                      RedirectedFit{"EmptyNeverBreaks", std::string(100, 'a'), 0, false}),
    [](const auto& testCase) { return testCase.param.name; });

// The "b" still fits after 74 bytes. The form feed behind it resets the column, so the next 80
// bytes go out without a line end.
TEST_F(Redirected, AFormFeedOfALaterItemResetsTheColumn) {
    print(std::string(74, 'a'));
    print("b\x0c");
    device.output.clear();
    print(std::string(80, 'c'));
    EXPECT_EQ(device.output, std::string(80, 'c'));
}

TEST_F(Redirected, TheLineEndOfAnItemResetsTheColumn) {
    // With 79 bytes written, the next 80 could not fit unless the line end had reset the column.
    print(std::string(79, 'a'), console::FollowUp::LineEnd);
    device.output.clear();
    print(std::string(80, 'b'));
    EXPECT_EQ(device.output, std::string(80, 'b'));
}

TEST_F(Redirected, DirectTextGoesOutUnchanged) {
    output.writeDirect("\r\nDisk full\r\n*Break*");
    // The existing CR LF pairs stay as they are, and the device is not asked to present a screen.
    EXPECT_EQ(device.output, "\r\nDisk full\r\n*Break*");
    EXPECT_EQ(device.presents, 0);
}

TEST_F(Redirected, ColoursAndClearingStillActOnTheModel) {
    screen.setColour(20);
    screen.clearScreen();
    // The model takes the colour although the output is redirected; clearing then spreads it over
    // the cells.
    EXPECT_EQ(state().attribute, 0x84);
    EXPECT_EQ(attributeAt(1, 1), 0x84);
    EXPECT_TRUE(device.output.empty());
}

}  // namespace
}  // namespace mentry::test
