/*
 * Feeds answers from redirected input to the line editor and checks the text, the bells and the
 * errors. Bytes act like the keys they stand for, so control bytes edit the line, and a return, a
 * line feed or the pair of them ends an answer. Input that stops in the middle of an answer still
 * yields that answer; reading with nothing left raises InputPastEndOfFile. The last tests redirect
 * the output as well and check that the finished answer is copied there.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/InputRig.h"

namespace mentry::test {
namespace {

// The error a redirected answer raised, or 0.
runtime::ErrorCode errorOfReading(InputRig& rig) {
    try {
        rig.editor.readEditedLine();
    } catch (const runtime::RaisedError& error) {
        return error.code;
    }
    return 0;
}

class AnswerFile : public ::testing::TestWithParam<std::string> {};

// The map key is polled right after an answer, then the next question reads its line.
TEST_P(AnswerFile, EveryLineEndGivesTheSameAnswers) {
    const std::string& end = GetParam();
    InputRig rig(false, true);
    rig.device.feedInput("Peikko" + end + "peikkoon" + end + "P" + end + "5" + end);
    EXPECT_EQ(rig.editor.readEditedLine(), "Peikko");
    EXPECT_EQ(rig.editor.readEditedLine(), "peikkoon");
    // Takes just the "P". With CR LF, the line feed of the answer before it must not be returned
    // as the key.
    EXPECT_EQ(rig.poll.pollKey(), "P");
    EXPECT_EQ(rig.editor.readEditedLine(), "");  // the line end after the key
    EXPECT_EQ(rig.editor.readEditedLine(), "5");
    // The four line ends are used up by now, so another question finds no input.
    EXPECT_EQ(errorOfReading(rig), runtime::errc::InputPastEndOfFile);
}

INSTANTIATE_TEST_SUITE_P(CrLfAndCrLf, AnswerFile,
                         ::testing::Values(std::string("\r"), std::string("\n"),
                                           std::string("\r\n")));

TEST(RedirectedInput, OnlyTheLineFeedRightAfterTheEndingReturnIsDropped) {
    InputRig rig(false, true);
    // The return ends "a" and the first line feed is dropped with it. The second line feed is a
    // line end of its own and gives the empty answer.
    rig.device.feedInput("a\r\n\nb\r");
    EXPECT_EQ(rig.editor.readEditedLine(), "a");
    EXPECT_EQ(rig.editor.readEditedLine(), "");
    EXPECT_EQ(rig.editor.readEditedLine(), "b");
}

// An answer file saved without a final line end: its last answer counts, the next one is missing.
TEST(RedirectedInput, TheLastAnswerWithoutALineEndIsTaken) {
    InputRig rig(false, true);
    rig.device.feedInput("abc\x02");  // Ctrl-B leaves the point at 0
    EXPECT_EQ(rig.editor.readEditedLine(), "abc");
    EXPECT_EQ(rig.row(1), "abc");
    // The cursor ends behind the whole text, at column 4, although editing had moved it to the
    // start.
    EXPECT_EQ(rig.state().cursor.column, 4);
    EXPECT_EQ(errorOfReading(rig), runtime::errc::InputPastEndOfFile);
}

TEST(RedirectedInput, EmptyInputRaisesInputPastEndOfFile) {
    InputRig rig(false, true);
    EXPECT_EQ(errorOfReading(rig), runtime::errc::InputPastEndOfFile);
}

struct ByteCase {
    const char* name;
    std::string input;
    std::string text;
    int bells = 0;
    // Bytes the question does not accept, handed to readEditedLine; empty by default.
    std::string_view refused = {};
    friend void PrintTo(const ByteCase& c, std::ostream* out) { *out << c.name; }
};

class RedirectedBytes : public ::testing::TestWithParam<ByteCase> {};

TEST_P(RedirectedBytes, ActAsTheirKeys) {
    const ByteCase& c = GetParam();
    InputRig rig(false, true);
    rig.device.feedInput(c.input);
    EXPECT_EQ(rig.editor.readEditedLine(c.refused), c.text);
    EXPECT_EQ(rig.device.bells, c.bells);
}

// Some literals are split because a hex escape would take a following "b" as another digit. In
// Tab, 5 blanks fill "abc" up to 8 characters before the "x". In the last case 240 of the 256
// bytes are kept, which is 15 groups of 16; the group that would pass the limit is refused as a
// whole with one bell.
const ByteCase kByteCases[] = {
    {"FeBeepsAndIsDropped",
     "a\xFE"
     "b\r",
     "ab", 1},
    {"NulIsTypedAsFe", std::string("a\0b\r", 4),
     "a\xFE"
     "b"},
    {"KeyboardlessBytesAreTyped", "\xFD\xE0\xF0\r", "\xFD\xE0\xF0"},
    {"BackspaceTabAndEsc", "abc\bd\tx\x1by\r", "y"},
    {"Tab", "abc\tx\r", "abc     x"},
    {"Backspace", "abc\b\r", "ab"},
    {"CtrlKMovesHome", "abc\x0bx\r", "xbc"},
    {"CtrlGBeeps", "a\x07\r", "a", 1},
    {"CtrlZIsTyped",
     "a\x1a"
     "b\r",
     "a\x1a"
     "b"},
    {"RefusedCtrlZBeepsAndIsDropped",
     "a\x1a"
     "b\r",
     "ab", 1, std::string_view("\r\n\x1a", 3)},
    {"GroupsOfSixteenAgainstTheLimit", std::string(256, 'a') + "\r", std::string(240, 'a'), 1},
};

INSTANTIATE_TEST_SUITE_P(RedirectedInput, RedirectedBytes, ::testing::ValuesIn(kByteCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(RedirectedInput, CtrlCBreaks) {
    InputRig rig(false, true);
    rig.device.feedInput(
        "ab\x03"
        "cd\r");
    EXPECT_TRUE(rig.runToTheEnd([&] { rig.editor.readEditedLine(); }));
    // The break comes as soon as its byte is read, so "cd" does not reach the row.
    EXPECT_EQ(rig.row(1), "ab*Break*");
}

TEST(RedirectedOutput, TheAnswerIsCopiedAndTheEditingNotEchoed) {
    InputRig rig(false, false);
    rig.device.feedInput("abc\x0bx\r");
    EXPECT_EQ(rig.editor.readEditedLine(), "xbc");
    // The copy holds the edited result, not the "abc" first typed or the move home.
    EXPECT_EQ(rig.device.output, "xbc");
    EXPECT_EQ(rig.row(1), "");
}

TEST(RedirectedOutput, KeyboardAnswerIsCopiedOnce) {
    InputRig rig(true, false);
    // Home puts the point at the start before enter; the copy must still hold the complete answer,
    // and once only.
    rig.type({"abc", keys::home, keys::enter});
    EXPECT_EQ(rig.editor.readEditedLine(), "abc");
    EXPECT_EQ(rig.device.output, "abc");
}

}  // namespace
}  // namespace mentry::test
