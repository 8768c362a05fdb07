/*
 * Drives the line editor with queued keys and checks what a user would get: the returned text, the
 * screen rows, the cursor and the bells. A test queues its keys up to and including Enter, then
 * calls readEditedLine, which takes them one wait after another. The rig's device records the
 * cursor shown at the waits, so its first entry is the state before any key and its last the state
 * in which Enter arrived. Two tables hold the plain key scripts, one for an empty line and one for
 * a line with a start text; the single tests cover layout, type-ahead, insert mode, key labels and
 * Ctrl-C.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/InputRig.h"

namespace mentry::test {
namespace {

using namespace keys;

// The longest text the editor takes. From row 1, column 1 it fills three rows of 80 and 15 cells
// of the fourth, so the cursor behind it is at row 4, column 16.
const std::string kFull(255, 'a');
// The data line's: a line end, or the end-of-text mark that the next run writes over.
constexpr std::string_view kLineBreaking("\r\n\x1a", 3);
// The byte 0x94 is no word byte, so the second word is "rkki" at offset 5, which is column 6 on
// the screen.
const std::string kIso = "iso \x94rkki";  // the 0x94 is an o with two dots
// 85 distinct-looking bytes: wraps to a second row of 5.
const std::string kTwoRows = [] {
    std::string text;
    for (int i = 0; i < 85; ++i)
        text.push_back(static_cast<char>('0' + i % 10));
    return text;
}();

// One string of the script may hold many keys: "Peikko" is six of them. Rows and columns count
// from 1. The last two fields have defaults, so a case names them only when it expects bells or
// refuses bytes.
struct EditCase {
    const char* name;
    std::vector<std::string> script;  // the keys before Enter
    std::string text;                 // what Enter returns
    int row;                          // the cursor at the last wait, before Enter
    int column;
    int bells = 0;
    std::string_view refused = {};  // what the caller passes as bytes it cannot store
    // GoogleTest finds this by argument lookup and prints the case's name in place of a dump of
    // the object's bytes.
    friend void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }
};

// The text as the rows show it when it starts at row 1, column 1.
std::vector<std::string> rowsOf(const std::string& text) {
    std::vector<std::string> rows;
    // Gives at least four rows, as many as the longest text needs, so that a short text also
    // proves the rows below it blank.
    for (std::size_t at = 0; at < text.size() || rows.size() < 4; at += 80) {
        std::string row = at < text.size() ? text.substr(at, 80) : "";
        // For a row of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // whole row is erased.
        rows.push_back(row.erase(row.find_last_not_of(' ') + 1));
    }
    return rows;
}

class KeyScript : public ::testing::TestWithParam<EditCase> {};

TEST_P(KeyScript, GivesTextPointAndRows) {
    const EditCase& c = GetParam();
    InputRig rig;
    rig.type(c.script);
    rig.type({enter});
    EXPECT_EQ(rig.editor.readEditedLine(c.refused), c.text);
    ASSERT_FALSE(rig.device.cursorsShown.empty());
    // The last cursor shown belongs to the wait that Enter ended, so it gives the point after the
    // whole script.
    const console::ConsoleCursor& atEnter = rig.device.cursorsShown.back();
    EXPECT_EQ(atEnter.row, c.row);
    EXPECT_EQ(atEnter.column, c.column);
    EXPECT_TRUE(atEnter.visible);
    // The cursor is visible only while the editor waits: once the line is returned it is hidden
    // again.
    EXPECT_FALSE(rig.state().cursor.visible);
    EXPECT_EQ(rig.device.bells, c.bells);
    const std::vector<std::string> rows = rowsOf(c.text);
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rig.row(int(i) + 1), rows[i]) << i + 1;
}

// Tab goes to the next multiple of 8: from 3 it adds five blanks, from 8 it adds eight, and from
// 255 it would reach 256, so it beeps. Within the text it overwrites: from 0 in "abcdefghij" it
// leaves only "ij" behind eight blanks. Some literals are split before a "b" because a hex escape
// takes every hex digit that follows it: "\x1ab" would be a single escape. The table must stay
// below the strings it copies, such as kFull, as they are initialised in the order they are
// defined.
const EditCase kCases[] = {
    {"EnterAtOnce", {}, "", 1, 1},
    {"TypedText", {"Peikko"}, "Peikko", 1, 7},
    {"CharacterPastTheLimitBeeps", {kFull, "b"}, kFull, 4, 16, 1},
    {"OverwriteInsideAFullText", {kFull, home, "xy"}, "xy" + kFull.substr(2), 1, 3},
    {"InsertIntoAFullTextBeeps", {kFull, home, insert, "x"}, kFull, 1, 1, 1},
    {"TabAtTheLimitBeeps", {kFull, tab}, kFull, 4, 16, 1},
    {"RightAtTheLimitBeeps", {kFull, right}, kFull, 4, 16, 1},
    {"BackspaceAtStartDeletesFirstByte", {"abc", home, backspace}, "bc", 1, 1},
    {"BackspaceDeletesBeforeThePoint", {"abc", left, backspace}, "ac", 1, 2},
    {"BackspaceOnEmptyText", {backspace}, "", 1, 1},
    {"DelAtTheEndDoesNothing", {"abc", del}, "abc", 1, 4},
    {"DelAtThePoint", {"abc", home, del}, "bc", 1, 1},
    {"RightAtTheEndAddsABlank", {"ab", right}, "ab ", 1, 4},
    {"RightInsideMoves", {"ab", home, right}, "ab", 1, 2},
    {"LeftAtStart", {left}, "", 1, 1},
    {"TabAtThreeAddsFive", {"abc", tab, "x"}, "abc     x", 1, 10},
    {"TabAtEightAddsEight", {"abcdefgh", tab}, "abcdefgh        ", 1, 17},
    {"TabOverwrites", {"abcdefghij", home, tab}, "        ij", 1, 9},
    {"CtrlLeftStopsAfterTheUmlaut", {kIso, ctrlLeft}, kIso, 1, 6},
    {"SecondCtrlLeftReachesStart", {kIso, ctrlLeft, ctrlLeft}, kIso, 1, 1},
    {"CtrlB", {"ab cd", "\x02"}, "ab cd", 1, 4},
    {"CtrlRightSkipsTheUmlaut", {kIso, home, ctrlRight}, kIso, 1, 6},
    {"CtrlRightStopsAtTheEnd", {"abc", home, "\x06"}, "abc", 1, 4},
    {"EscErases", {"abc", esc, "x"}, "x", 1, 2},
    {"CtrlUErases", {"abc", "\x15"}, "", 1, 1},
    {"CtrlEndErasesToTheEnd", {"abcdef", left, left, ctrlEnd}, "abcd", 1, 5},
    {"CtrlEErasesToTheEnd", {"abcdef", left, left, "\x05"}, "abcd", 1, 5},
    {"HomeAndEnd", {"abc", home, "x", end, "y"}, "xbcy", 1, 5},
    {"CtrlKAndCtrlN", {"abc", "\x0b", "x", "\x0e", "y"}, "xbcy", 1, 5},
    {"InsertModeInserts", {"abc", home, insert, "xy"}, "xyabc", 1, 3},
    {"CtrlRSwitchesInsert", {"abc", home, ctrlR, "x"}, "xabc", 1, 2},
    {"InsertTwiceIsOverwrite", {"abc", home, insert, insert, "x"}, "xbc", 1, 2},
    {"InsertInATwoRowText", {kTwoRows, home, insert, "X"}, "X" + kTwoRows, 1, 2},
    {"DeleteInATwoRowText", {kTwoRows, home, del}, kTwoRows.substr(1), 1, 1},
    {"EndOfATwoRowText", {kTwoRows, home, end}, kTwoRows, 2, 6},
    {"F1AndF12DoNothing", {"a", f1, f12}, "a", 1, 2},
    {"PgUpBeeps", {"a", pageUp}, "a", 1, 2, 1},
    {"AltABeeps", {altA}, "", 1, 1, 1},
    {"UpAndCtrlGAndCtrlLBeep", {up, "\x07", "\x0c"}, "", 1, 1, 3},
    {"OtherExtendedKeysAreIgnored", {altEnter, "a"}, "a", 1, 2},
    {"CtrlJDoesNothing", {"a", ctrlJ}, "a", 1, 2},
    {"BytesTheKeyboardCannotType",
     {"a\xFD\xE0\xF0"
      "b"},
     "ab",
     1,
     3},
    {"HighBytesAreTyped", {"\x80\xFE\xFF"}, "\x80\xFE\xFF", 1, 4},
    {"CharacterControlBytesAreTyped", {"\x01\x04\x18"}, "\x01\x04\x18", 1, 4},
    // Ctrl-Z is typed like the other Ctrl keys, unless the caller refuses its byte.
    {"CtrlZIsTyped",
     {"a\x1a"
      "b"},
     "a\x1a"
     "b",
     1,
     4},
    {"RefusedCtrlZBeeps",
     {"a\x1a"
      "b"},
     "ab",
     1,
     3,
     1,
     kLineBreaking},
};

// The names become part of the test names, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(LineEditor, KeyScript, ::testing::ValuesIn(kCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A refused byte beeps however it comes; a character is text even where its byte is a control code.
TEST(LineEditorRefused, ARefusedByteBeepsAsAKeyOrAsACharacterWhoseByteItIs) {
    InputRig rig;
    rig.type({"a", "\x1a"});
    // The first three are among the refused bytes and beep, which with the Ctrl-Z key makes four
    // bells. 0x03 is not refused: as a character it is text and does not break the program as
    // Ctrl-C does.
    for (std::uint8_t character : std::to_array<std::uint8_t>({0x0D, 0x0A, 0x1A, 0x03}))  // ♪ ◙ → ♥
        rig.device.typeCharacter(character);
    rig.type({enter});
    EXPECT_EQ(rig.editor.readEditedLine(kLineBreaking), "a\x03");
    EXPECT_EQ(rig.device.bells, 4);
}

TEST(LineEditorLayout, AnswerEndingInColumn80MovesToTheNextRowAtOnce) {
    InputRig rig;
    rig.writePrompt(std::string(70, 'p'));
    // 70 + 10 is 80, so the 9 fills the last column and the cursor must already wait on row 2.
    rig.type({"0123456789", enter});
    EXPECT_EQ(rig.editor.readEditedLine(), "0123456789");
    EXPECT_EQ(rig.device.cursorsShown.back().row, 2);
    EXPECT_EQ(rig.device.cursorsShown.back().column, 1);
    // The line end starts from row 2, where the cursor already is, and so moves on to row 3.
    rig.output.consoleLineEnd();
    EXPECT_EQ(rig.state().cursor.row, 3);  // row 2 stays empty
    EXPECT_EQ(rig.row(2), "");
}

TEST(LineEditorLayout, PromptEndingInColumn80StartsTheAnswerOnTheNextRow) {
    InputRig rig;
    rig.writePrompt(std::string(80, 'p'));
    rig.type({"ab", enter});
    EXPECT_EQ(rig.editor.readEditedLine(), "ab");
    // The first wait comes before any key, so the cursor has moved on without a byte being typed.
    EXPECT_EQ(rig.device.cursorsShown.front().row, 2);
    EXPECT_EQ(rig.device.cursorsShown.front().column, 1);
    EXPECT_EQ(rig.row(1), std::string(80, 'p'));
    EXPECT_EQ(rig.row(2), "ab");
}

TEST(LineEditorLayout, EscOverTwoRowsBlanksBothAndReturnsToTheStart) {
    InputRig rig;
    rig.writePrompt("Nimi? ");
    // With the six cells of the prompt the text takes 106: all of row 1 and 26 cells of row 2. Esc
    // must blank both parts, keep the prompt and go back to column 7.
    rig.type({std::string(100, 'x'), esc, enter});
    EXPECT_EQ(rig.editor.readEditedLine(), "");
    EXPECT_EQ(rig.row(1), "Nimi?");
    EXPECT_EQ(rig.row(2), "");
    EXPECT_EQ(rig.device.cursorsShown.back().row, 1);
    EXPECT_EQ(rig.device.cursorsShown.back().column, 7);
}

TEST(LineEditorLayout, TextBelowRow24ScrollsTheWindow) {
    InputRig rig;
    rig.writePrompt("top");
    rig.placeCursor(24, 1);
    // The 80 bytes of the first part fill row 24, and the other five need one more row. Row 25 is
    // outside the scrolling window, so the rows above move up by one and the text ends up on rows
    // 23 and 24.
    rig.type({kTwoRows, enter});
    EXPECT_EQ(rig.editor.readEditedLine(), kTwoRows);
    EXPECT_EQ(rig.row(1), "");  // "top" went up and out
    EXPECT_EQ(rig.row(23), kTwoRows.substr(0, 80));
    EXPECT_EQ(rig.row(24), kTwoRows.substr(80));
    EXPECT_EQ(rig.row(25), "");
    EXPECT_EQ(rig.state().cursor.row, 24);
    EXPECT_EQ(rig.state().cursor.column, 6);
}

TEST(LineEditorLayout, EnterFromAnEarlierRowLeavesTheCursorAtTheEnd) {
    InputRig rig;
    // Home puts the point on row 1. Enter must still move the cursor behind the last byte, or
    // later output would overwrite the second row.
    rig.type({kTwoRows, home, enter});
    EXPECT_EQ(rig.editor.readEditedLine(), kTwoRows);
    EXPECT_EQ(rig.state().cursor.row, 2);
    EXPECT_EQ(rig.state().cursor.column, 6);
}

TEST(LineEditorGroups, TypeAheadIsPlacedInGroupsAndAnOverlongGroupIsRefusedWhole) {
    InputRig rig;
    rig.device.typeAhead = true;
    rig.type({std::string(256, 'a'), enter});
    // Fifteen groups of 16 fit; the sixteenth would reach 256 bytes.
    EXPECT_EQ(rig.editor.readEditedLine(), std::string(240, 'a'));
    // One bell for the group, not one for each byte. Fifteen of its bytes would still fit, as 240
    // + 15 is 255, but none is placed.
    EXPECT_EQ(rig.device.bells, 1);
}

TEST(LineEditorGroups, TypeAheadInInsertModeIsInsertedBeforeAMovementKeyActs) {
    InputRig rig;
    rig.type({"abc", home, insert});
    rig.device.typeAhead = true;
    rig.type({"xy", left, "z", enter});
    // "xy" is inserted first, giving "xyabc" with the point at 2. Left then moves to 1 and ends
    // insert mode, so z overwrites the y.
    EXPECT_EQ(rig.editor.readEditedLine(), "xzabc");
}

// The shape that the next wait shows after Insert and then `key`.
console::CursorShape shapeAfter(const std::string& key) {
    InputRig rig;
    // The point stands in the middle of "abcd", so keys that move or erase have something to act
    // on in both directions.
    rig.type({"abcd", left, left, insert, key, enter});
    rig.editor.readEditedLine();
    return rig.device.cursorsShown.back().shape;
}

TEST(LineEditorInsertMode, MovementAndErasingKeysSwitchItOff) {
    // Ctrl-J is here although it changes neither text nor point: it still ends insert mode.
    for (const std::string& key : {left, right, home, end, ctrlLeft, ctrlRight, esc, ctrlEnd, ctrlJ,
                                   std::string("\x0b"), std::string("\x1c")}) {
        EXPECT_EQ(shapeAfter(key), console::CursorShape::Underline) << int(key.back());
    }
}

TEST(LineEditorInsertMode, EditingKeysKeepIt) {
    // F1 and Ctrl-T leave the text alone and keep the mode; the lower-half cursor is the sign of
    // insert mode.
    for (const std::string& key : {backspace, del, tab, ctrlT, f1}) {
        EXPECT_EQ(shapeAfter(key), console::CursorShape::LowerHalf) << int(key.back());
    }
}

TEST(LineEditorInsertMode, IsOffAtTheStartOfEveryLine) {
    InputRig rig;
    rig.type({insert, "a", enter, "b", enter});
    rig.editor.readEditedLine();
    // Entry 0 is the wait before Insert, entry 1 the one after it.
    EXPECT_EQ(rig.device.cursorsShown[1].shape, console::CursorShape::LowerHalf);
    // The second call goes on with the keys still queued, "b" and Enter.
    rig.editor.readEditedLine();
    EXPECT_EQ(rig.device.cursorsShown.back().shape, console::CursorShape::Underline);
}

TEST(LineEditorKeyLabels, CtrlTDrawsAndBlanksRow25AtOnce) {
    InputRig rig;
    // Left puts the point at 2, column 3, so a cursor left on row 25 or moved to the text's end
    // would be noticed.
    rig.type({"abc", left, ctrlT});
    rig.type({ctrlT, enter});
    EXPECT_EQ(rig.editor.readEditedLine(), "abc");
    EXPECT_FALSE(rig.state().keyLabelsOn);
    EXPECT_EQ(rig.row(25), "");
    const auto& shown = rig.device.cursorsShown;
    // Stops the test here if there are too few waits, as the next lines index from the end.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[shown.size() - 2].column, 3);  // the cursor did not move
    EXPECT_EQ(shown[shown.size() - 1].column, 3);
}

TEST(LineEditorKeyLabels, CtrlTOnceLeavesTheLabelLine) {
    InputRig rig;
    rig.type({"abc", ctrlT, enter});
    EXPECT_EQ(rig.editor.readEditedLine(), "abc");
    EXPECT_TRUE(rig.state().keyLabelsOn);
    EXPECT_NE(rig.row(25), "");
    EXPECT_EQ(rig.row(1), "abc");
}

TEST(LineEditorBreak, CtrlCEndsTheProgramBehindTheText) {
    InputRig rig;
    // The point is at 1 when Ctrl-C comes, yet the break message must go behind the c and not over
    // "bc".
    rig.type({"abc", left, left, ctrlC});
    rig.type({"left over", enter});
    EXPECT_TRUE(rig.runToTheEnd([&] { rig.editor.readEditedLine(); }));
    // The keys typed after Ctrl-C are thrown away, not left for a later read.
    EXPECT_TRUE(rig.device.keys.empty());
    EXPECT_EQ(rig.direct.substr(0, 7), "*Break*");
    EXPECT_EQ(rig.row(1), "abc*Break*");
    EXPECT_EQ(rig.errors.currentErrorCode(), runtime::errc::Break);
}

}  // namespace
}  // namespace mentry::test

namespace mentry::test {
namespace {

using namespace keys;

struct StartCase {
    const char* name;
    std::vector<std::string> script;  // the keys before Enter
    std::string text;                 // what Enter returns
    friend void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }
};

// A start text stands after the prompt before any key, the cursor at its end, and every editing
// key works on it as on typed text.
class StartText : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartText, StandsInTheEditorAndIsEditedLikeTypedText) {
    const StartCase& c = GetParam();
    InputRig rig;
    rig.writePrompt("Nimi: ");
    rig.type(c.script);
    rig.type({enter});
    // The empty first argument refuses no bytes; the second is the start text.
    EXPECT_EQ(rig.editor.readEditedLine({}, "Peikko"), c.text);
    ASSERT_FALSE(rig.device.cursorsShown.empty());
    const console::ConsoleCursor& first = rig.device.cursorsShown.front();
    EXPECT_EQ(first.column, 13);  // behind "Nimi: Peikko", before any key
    // After Esc only the prompt is left, and its own last blank is trimmed with the rest of the
    // row.
    EXPECT_EQ(rig.row(1), c.text.empty() ? "Nimi:" : "Nimi: " + c.text);  // blanks trimmed
}

// In the last case Ctrl-Left goes back to 0, X overwrites the P, and Ctrl-End erases "eikko"
// behind it.
const StartCase kStartCases[] = {
    {"EnterKeepsIt", {}, "Peikko"},
    {"BackspaceAndTyping", {backspace, "a"}, "Peikka"},
    {"TypingAtTheEndAppends", {"n"}, "Peikkon"},
    {"HomeThenOverwrite", {home, "H"}, "Heikko"},
    {"EscErasesIt", {esc}, ""},
    {"WordLeftAndEraseToEnd", {ctrlLeft, "X", ctrlEnd}, "X"},
};

INSTANTIATE_TEST_SUITE_P(LineEditorStartText, StartText, ::testing::ValuesIn(kStartCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Without a start text nothing is written before the first key, as before there was one.
TEST(LineEditorStartText, AnEmptyStartWritesNothingBeforeTheFirstKey) {
    InputRig with;
    with.type({"a", enter});
    InputRig without;
    without.type({"a", enter});
    EXPECT_EQ(with.editor.readEditedLine({}, ""), without.editor.readEditedLine());
    // Compares the whole list of waits, so one extra wait or cursor move for the empty start text
    // would fail the test.
    EXPECT_EQ(with.device.cursorsShown, without.device.cursorsShown);
    EXPECT_EQ(with.screen.state(), without.screen.state());
}

}  // namespace
}  // namespace mentry::test
