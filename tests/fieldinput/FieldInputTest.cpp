/*
 * Checks how an answer line is cut into typed values and how a refused answer is asked again. The
 * splitting tests call splitFields directly with a line and a field list. The screen tests queue
 * keystrokes in an InputRig before calling inputFields, which takes its answers from that queue,
 * and then read the rows and the cursor. The last test feeds bytes to the rig's device instead and
 * compares its whole output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/InputRig.h"

namespace mentry::test {
namespace {

// kNoQuestionMark keeps the prompt as given, so an expected row is simply the prompt followed by
// the answer.
const fieldinput::FieldList kOneText{.options = fieldinput::field_option::kNoQuestionMark,
                                     .kinds = {numtext::FieldKind::Text}};
const fieldinput::FieldList kOneSingle{.options = fieldinput::field_option::kNoQuestionMark,
                                       .kinds = {numtext::FieldKind::Single}};
const fieldinput::FieldList kTwoSingles{
    .options = fieldinput::field_option::kNoQuestionMark,
    .kinds = {numtext::FieldKind::Single, numtext::FieldKind::Single}};
const fieldinput::FieldList kThreeSingles{
    .options = fieldinput::field_option::kNoQuestionMark,
    .kinds = {numtext::FieldKind::Single, numtext::FieldKind::Single, numtext::FieldKind::Single}};
const fieldinput::FieldList kTextAndSingle{
    .options = fieldinput::field_option::kNoQuestionMark,
    .kinds = {numtext::FieldKind::Text, numtext::FieldKind::Single}};
// \x84 is one byte in code page 437, and the escape ends at the r, which is no hex digit. The
// blank at the end belongs to the expected rows.
const std::string kColourPrompt = "V\x84ri: ";

struct SplitCase {
    const char* name;
    std::string line;
    const fieldinput::FieldList* fields;
    std::vector<fieldinput::FieldValue> values;  // empty: the answer is asked again
    // 0 stands for no conversion error. "1,5" for one Single is refused with 0, because it counts
    // as two fields.
    runtime::ErrorCode error = 0;
    friend void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }
};

class FieldSplitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(FieldSplitting, GivesValuesOrARetry) {
    const SplitCase& c = GetParam();
    const fieldinput::FieldsResult result = fieldinput::splitFields(c.line, *c.fields);
    // An accepted answer has one value for each field, so an empty list can only mean a refusal.
    // An empty text is still accepted: its list holds one empty string.
    EXPECT_EQ(result.accepted, !c.values.empty());
    // On a refusal nothing may be left over from earlier fields: "1,1E39,3" must not give back the
    // 1.
    EXPECT_EQ(result.values, c.values);
    EXPECT_EQ(result.conversionError.value_or(0), c.error);
}

using V = std::vector<fieldinput::FieldValue>;
// Blanks around a field are dropped, those inside quotes stay. A quote opens a quoted text only as
// the first byte after the blanks, so ab"c keeps its quote. After the closing quote only blanks
// may stand before the comma: "a,b" ,5 passes, "abc"x does not. An empty numeric field counts as
// 0.
const SplitCase kSplitCases[] = {
    {"EmptyText", "", &kOneText, V{std::string()}},
    {"BlankText", "   ", &kOneText, V{std::string()}},
    {"TextKeepsInnerBlanksAndCase", "  Peikko  Iso  ", &kOneText, V{std::string("Peikko  Iso")}},
    {"CommaInAnUnquotedText", "Peikko, iso", &kOneText, {}},
    {"QuotedComma", "\"Peikko, iso\"", &kOneText, V{std::string("Peikko, iso")}},
    {"QuotesKeepBlanks", "  \"  a  \"  ", &kOneText, V{std::string("  a  ")}},
    {"UnclosedQuoteRunsToTheEnd", "\"abc, d", &kOneText, V{std::string("abc, d")}},
    {"AnythingAfterTheClosingQuote", "\"abc\"x", &kOneText, {}},
    {"QuoteInsideAText", "ab\"c", &kOneText, V{std::string("ab\"c")}},
    {"EmptyNumber", "", &kOneSingle, V{0.0f}},
    {"BlankNumber", "  ", &kOneSingle, V{0.0f}},
    {"Number", " 1.5 ", &kOneSingle, V{1.5f}},
    {"DecimalComma", "1,5", &kOneSingle, {}},
    {"NotANumber", "abc", &kOneSingle, {}},
    {"Overflow", "1E39", &kOneSingle, {}, runtime::errc::Overflow},
    {"TypeMismatch", "1.5%", &kOneSingle, {}, runtime::errc::TypeMismatch},
    {"TwoFields", "1,2", &kTwoSingles, V{1.0f, 2.0f}},
    {"TooFewFields", "1", &kTwoSingles, {}},
    {"TooManyFields", "1,2,3", &kTwoSingles, {}},
    {"EmptyMiddleField", "1,,3", &kThreeSingles, V{1.0f, 0.0f, 3.0f}},
    {"ErrorInALaterField", "1,1E39,3", &kThreeSingles, {}, runtime::errc::Overflow},
    {"TextThenNumber", "Peikko , 5", &kTextAndSingle, V{std::string("Peikko"), 5.0f}},
    {"QuotedTextThenNumber", "\"a,b\" ,5", &kTextAndSingle, V{std::string("a,b"), 5.0f}},
};

// GoogleTest puts the case name into the test name, so names must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(FieldInput, FieldSplitting, ::testing::ValuesIn(kSplitCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(FieldSplittingKinds, EachKindGivesItsValue) {
    const fieldinput::FieldList all{
        .options = fieldinput::field_option::kNoQuestionMark,
        .kinds = {numtext::FieldKind::ShortInteger, numtext::FieldKind::Text,
                  numtext::FieldKind::Single, numtext::FieldKind::Double,
                  numtext::FieldKind::LongInteger}};
    const fieldinput::FieldsResult result = fieldinput::splitFields("7,x,2.5,0.1,100000", all);
    ASSERT_TRUE(result.accepted);
    // 100000 does not fit 16 bits and 0.1 differs between float and double, so a value narrowed on
    // its way would not compare equal. The parentheses keep the commas in the braces from
    // splitting the macro's arguments.
    EXPECT_EQ(result.values,
              (V{std::int16_t{7}, std::string("x"), 2.5f, 0.1, std::int32_t{100000}}));
}

struct AskCase {
    const char* name;
    std::string answer;
    std::vector<std::string> rows;  // rows 16 on, until the prompt is asked again
    friend void PrintTo(const AskCase& c, std::ostream* out) { *out << c.name; }
};

class RetryLayout : public ::testing::TestWithParam<AskCase> {};

TEST_P(RetryLayout, LeavesAnEmptyRowThenTheMessages) {
    const AskCase& c = GetParam();
    test::InputRig rig;
    bool handlerRan = false;
    // Shows that an overflow or type mismatch in an answer ends as a message on the screen and
    // does not reach the program's error handler.
    rig.errors.setErrorHandler([&] { handlerRan = true; });
    rig.placeCursor(16, 1);
    // The 5 ends the asking after a refused answer. When the first answer is accepted at once, the
    // second simply stays unread.
    rig.type({c.answer, keys::enter, "5", keys::enter});
    EXPECT_EQ(rig.fields.inputFields(kColourPrompt, kOneSingle), V{5.0f});
    int row = 16;
    for (const std::string& expected : c.rows) {
        EXPECT_EQ(rig.row(row), expected) << row;
        ++row;
    }
    // The loop leaves row on the line after the messages. For Overflow that is 16 + 4 = 20, and
    // the cursor ends on row 21.
    EXPECT_EQ(rig.row(row), kColourPrompt + "5");
    EXPECT_EQ(rig.state().cursor.row, row + 1);
    EXPECT_EQ(rig.state().cursor.column, 1);
    EXPECT_FALSE(handlerRan);
}

// A conversion error prints its own message before "Redo from start"; an answer that is no number
// gets only the latter.
const AskCase kAskCases[] = {
    {"NotANumber", "abc", {kColourPrompt + "abc", "", "Redo from start"}},
    {"Overflow", "1E39", {kColourPrompt + "1E39", "", "Overflow", "Redo from start"}},
    {"TypeMismatch", "1.5%", {kColourPrompt + "1.5%", "", "Type mismatch", "Redo from start"}},
    {"AcceptedAtOnce", "5", {}},
};

INSTANTIATE_TEST_SUITE_P(FieldInput, RetryLayout, ::testing::ValuesIn(kAskCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(FieldInputPrompt, QuestionMarkAndBlankUnlessOptionBit0) {
    test::InputRig rig;
    rig.type({"Peikko", keys::enter});
    const fieldinput::FieldList withMark{.options = fieldinput::field_option::kNone,
                                         .kinds = {numtext::FieldKind::Text}};
    EXPECT_EQ(rig.fields.inputFields("Nimi", withMark), V{std::string("Peikko")});
    EXPECT_EQ(rig.row(1), "Nimi? Peikko");
    EXPECT_EQ(rig.state().cursor.row, 2);
}

TEST(FieldInputPrompt, OptionBit1LeavesTheCursorBehindTheAnswer) {
    test::InputRig rig;
    rig.type({"abc", keys::enter});
    const fieldinput::FieldList noLineEnd{
        .options = fieldinput::field_option::kNoQuestionMark | fieldinput::field_option::kNoLineEnd,
        .kinds = {numtext::FieldKind::Text}};
    rig.fields.inputFields("", noLineEnd);
    EXPECT_EQ(rig.row(1), "abc");
    EXPECT_EQ(rig.state().cursor.row, 1);
    // Three letters typed from column 1 leave the cursor in column 4.
    EXPECT_EQ(rig.state().cursor.column, 4);
}

TEST(FieldInputPrompt, WrapsWhereItStandsWithoutALineEndFirst) {
    test::InputRig rig;
    // Columns 75 to 80 take the first six of the prompt's 14 bytes, and the other eight go to row
    // 2 ahead of the answer.
    rig.placeCursor(1, 75);
    rig.type({"x", keys::enter});
    rig.fields.inputFields("Hirvi\x94n nimi: ", kOneText);
    EXPECT_EQ(rig.row(1), std::string(74, ' ') + "Hirvi\x94");
    EXPECT_EQ(rig.row(2), "n nimi: x");
}

TEST(FieldInputPrompt, AnswerEndingInColumn80LeavesOneEmptyRow) {
    test::InputRig rig;
    // The 14 bytes of the prompt and 66 letters fill row 1 exactly, so the line end after the
    // answer leaves row 2 empty.
    rig.type({std::string(66, 'x'), keys::enter});
    rig.fields.inputFields("Hirvi\x94n nimi: ", kOneText);
    EXPECT_EQ(rig.row(2), "");
    EXPECT_EQ(rig.state().cursor.row, 3);
}

TEST(FieldInputRedirected, PromptAnswerAndRetryGoToStandardOutput) {
    test::InputRig rig(false, false);
    rig.device.feedInput("abc\r\n5\r\n");
    EXPECT_EQ(rig.fields.inputFields(kColourPrompt, kOneSingle), V{5.0f});
    // The answers read from the input are written back after each prompt, so the output shows the
    // same lines as the screen would, each ended by CR LF.
    EXPECT_EQ(rig.device.output,
              kColourPrompt + "abc\r\n\r\nRedo from start\r\n" + kColourPrompt + "5\r\n");
}

}  // namespace
}  // namespace mentry::test
