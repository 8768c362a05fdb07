/*
 * Checks the text of chosen singles and 16-bit integers, and what the two trimming functions take
 * off such text. Tables pair a value with its exact text, and a loop compares them and names the
 * value when they differ. The first character is the sign position, a blank or a minus, and the
 * last test sends numbers through both trims to get the form without that blank.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "numtext/NumberText.h"

namespace mentry::numtext {
namespace {

// The text has at most seven significant digits, taken from the stored single and not from the
// literal: 1/30 is held as about 0.033333335 and so ends in 4. Fixed notation needs no more than
// seven digits before the point and seven places after it, so 0.1234567 stays fixed and
// 0.01234567, with eight places, takes an exponent.
struct FloatExample {
    float value;
    const char* text;
};

// Everyday numbers, plus the carries, halves and notation boundaries they imply.
const FloatExample kFloatExamples[] = {
    {1.0f, " 1"},
    {10.0f, " 10"},
    {0.5f, " .5"},
    {-3.0f, "-3"},
    {2.5f, " 2.5"},
    {-0.75f, "-.75"},
    {100000.0f, " 100000"},
    {1234567.0f, " 1234567"},
    {9999999.0f, " 9999999"},
    {12345678.0f, " 1.234568E+07"},
    {10000000.0f, " 1E+07"},
    {16777216.0f, " 1.677722E+07"},
    {1234567.5f, " 1234568"},
    {2999999.5f, " 3000000"},
    {129999.95f, " 130000"},
    {1.9999999f, " 2"},
    {1.0f / 3.0f, " .3333333"},
    {2.0f / 3.0f, " .6666667"},
    {3.14159265f, " 3.141593"},
    {0.1f, " .1"},
    {0.0001f, " .0001"},
    {0.0000001f, " .0000001"},
    {0.00000015f, " 1.5E-07"},
    {0.01234567f, " 1.234567E-02"},
    {1.0f / 30.0f, " 3.333334E-02"},
    {0.0f, " 0"},
    {-0.0f, " 0"},
    {std::numeric_limits<float>::max(), " 3.402823E+38"},
    {-std::numeric_limits<float>::max(), "-3.402823E+38"},
    {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
    {123456.75f, " 123456.8"},
    {-123456.75f, "-123456.8"},
    {0.0000012f, " .0000012"},
    {0.00000012f, " 1.2E-07"},
    {0.1234567f, " .1234567"},
    {1000000.0f, " 1000000"},
    {20000000.0f, " 2E+07"},
    {0.00000001f, " 1E-08"},
    {0.00000005f, " 5E-08"},
    {2.50f, " 2.5"},
    {5.0f, " 5"},
    {-1.0e-20f, "-1E-20"},
    {123456.7f, " 123456.7"},
};

// The comparison is exact, so the leading blank, the missing zero before the point and the
// two-digit exponent all count. Negative zero must print like zero, without a minus.
TEST(NumberToText, SinglePrecisionExamples) {
    for (const FloatExample& example : kFloatExamples) {
        EXPECT_EQ(numberToText(example.value), example.text) << "value " << example.value;
    }
}

// The sign position is filled even without digits: a blank for infinity and for NaN, a minus for
// negative infinity.
TEST(NumberToText, NonFiniteValuesKeepTheSignPosition) {
    EXPECT_EQ(numberToText(std::numeric_limits<float>::infinity()), " Inf");
    EXPECT_EQ(numberToText(-std::numeric_limits<float>::infinity()), "-Inf");
    EXPECT_EQ(numberToText(std::numeric_limits<float>::quiet_NaN()), " NaN");
}

// Both ends of the range are included because -32768 has no positive counterpart in 16 bits, so
// negating it in that type before printing would go wrong.
TEST(NumberToText, ShortIntegers) {
    const std::pair<std::int16_t, const char*> examples[] = {
        {0, " 0"}, {75, " 75"}, {-1, "-1"}, {32767, " 32767"}, {-32768, "-32768"}};
    for (const auto& [value, text] : examples) {
        EXPECT_EQ(numberToText(value), text) << "value " << value;
    }
}

// A tab is not a blank: it stays, and it also shields the blank behind it from the trim. Inner
// blanks and those at the other end stay too, and text of blanks alone becomes empty.
TEST(Trimming, OnlyBlanksAtTheirOwnEndAreRemoved) {
    EXPECT_EQ(trimLeadingBlanks(numberToText(5.0f)), "5");
    EXPECT_EQ(trimLeadingBlanks("-3"), "-3");
    EXPECT_EQ(trimLeadingBlanks("  a b  "), "a b  ");
    EXPECT_EQ(trimTrailingBlanks("  a b  "), "  a b");
    EXPECT_EQ(trimTrailingBlanks("   "), "");
    EXPECT_EQ(trimLeadingBlanks("   "), "");
    EXPECT_EQ(trimLeadingBlanks(""), "");
    EXPECT_EQ(trimTrailingBlanks(""), "");
    EXPECT_EQ(trimLeadingBlanks("\t x"), "\t x");
    EXPECT_EQ(trimTrailingBlanks("x \t"), "x \t");
}

// The leading trim takes the blank off 5 and finds none before -3. These texts have no blank at
// the end, so the trailing trim leaves them as they are.
TEST(Trimming, DataFileFieldIsTheBodyWithItsMinus) {
    const std::pair<float, const char*> fields[] = {
        {5.0f, "5"}, {-3.0f, "-3"}, {0.5f, ".5"}, {10000000.0f, "1E+07"}};
    for (const auto& [value, field] : fields) {
        EXPECT_EQ(trimTrailingBlanks(trimLeadingBlanks(numberToText(value))), field);
    }
}

}  // namespace
}  // namespace mentry::numtext
