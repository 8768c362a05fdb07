#include "charset/AnswerCharset.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace mentry::charset {
namespace {

struct AnswerCase {
    const char* name;
    const char* codeset;
    std::string input;
    std::string cp437;
    friend void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }
};

class AnswerText : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerText, ReadsAsCodePage437) {
    const AnswerCase& c = GetParam();
    EXPECT_EQ(AnswerCharset::forCodeset(c.codeset).toCp437(c.input), c.cp437);
}

const AnswerCase kAnswerCases[] = {
    {"Utf8Letters", "UTF-8", "\xC3\x96rkki \xC3\xA4\xC3\xB6", "\x99rkki \x84\x94"},
    // A glyph of a control byte is a character like any other: ♥ ♪ → and the house.
    {"Utf8ControlGlyphs", "UTF-8", "\xE2\x99\xA5\xE2\x99\xAA\xE2\x86\x92\xE2\x8C\x82",
     "\x03\x0D\x1A\x7F"},
    {"Utf8NoBreakSpaceAndBlock", "UTF-8", "\xC2\xA0\xE2\x96\xA0", "\xFF\xFE"},
    // Code page 437 bytes are no UTF-8: they stay what they are.
    {"Cp437InUtf8", "UTF-8", "\x99rkki \x84\x94", "\x99rkki \x84\x94"},
    // A lead byte that the next byte does not continue is a byte, and the next one is read anew.
    {"Utf8CutShort", "UTF-8",
     "\xC3"
     "A\xE2\x99"
     "B",
     "\xC3"
     "A\xE2\x99"
     "B"},
    {"Utf8LeadAtTheEnd", "UTF-8", "a\xE2\x99", "a\xE2\x99"},
    // U+0080 to U+009F are controls, not text: their bytes are code page 437 letters.
    {"Utf8C1ControlIsItsBytes", "UTF-8", "\xC2\x84", "\xC2\x84"},
    {"Utf8WithoutCp437FormIsLeftOut", "UTF-8",
     "a\xE2\x82\xAC"
     "b\xF0\x9F\x98\x80",
     "ab"},
    {"Latin1Letters", "ISO-8859-1", "\xD6rkki \xE4\xF6\xA7", "\x99rkki \x84\x94\x15"},
    {"Cp437InLatin1", "ISO-8859-1", "\x99rkki \x84\x94", "\x99rkki \x84\x94"},
    {"Latin1WithoutCp437FormIsLeftOut", "ISO-8859-1",
     "a\xDE"
     "b",
     "ab"},
    {"CLocaleBytesAsTheyAre", "ANSI_X3.4-1968", "\xC3\x96\xE2\x99\xA5\x99",
     "\xC3\x96\xE2\x99\xA5\x99"},
    {"UnknownCharacterSetBytesAsTheyAre", "NO-SUCH-CHARSET", "\xC3\x96", "\xC3\x96"},
};

INSTANTIATE_TEST_SUITE_P(Codesets, AnswerText, ::testing::ValuesIn(kAnswerCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Bytes that end where a character may go on wait for the next ones; told that nothing follows,
// the first byte is taken as it is.
TEST(AnswerStep, ACharacterCutShortWaitsUnlessTheInputEnds) {
    const AnswerCharset utf8 = AnswerCharset::forCodeset("UTF-8");
    EXPECT_EQ(utf8.read("\xE2\x99", true).kind, AnswerStep::Kind::Incomplete);
    const AnswerStep atTheEnd = utf8.read("\xE2\x99", false);
    EXPECT_EQ(atTheEnd.kind, AnswerStep::Kind::Byte);
    EXPECT_EQ(atTheEnd.length, 1u);
    EXPECT_EQ(atTheEnd.byte, 0xE2);
    const AnswerStep whole = utf8.read("\xE2\x99\xA5x", true);
    EXPECT_EQ(whole.kind, AnswerStep::Kind::Character);
    EXPECT_EQ(whole.length, 3u);
    EXPECT_EQ(whole.byte, 0x03);
    EXPECT_EQ(utf8.read("\xE2\x82\xAC", true).kind, AnswerStep::Kind::NoCp437Form);
}

}  // namespace
}  // namespace mentry::charset
