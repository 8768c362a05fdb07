// Answers typed into a single-precision field, as the dialogue asks for every number.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "numtext/NumberReadCase.h"

namespace mentry::numtext {
namespace {

struct SingleCase {
    std::string text;
    float value = 0.0f;
    std::size_t end = kWholeText;  // where the number and its suffix end
    // When this is set, the value and the end are not looked at.
    std::optional<NumberError> error = std::nullopt;
};

// The 0.0f and the 0 only fill the places before the error code.
SingleCase fails(std::string text, NumberError code) {
    return {std::move(text), 0.0f, 0, code};
}

const float kLargestSingle = std::numeric_limits<float>::max();

// Blanks inside a number are skipped, so "1 2 3" is 123, but "&H 5" stops at 2 with value 0. Based
// digits that fit 16 bits are read as a signed short, so &HFFFF is -1, while the suffix in &HFFFF&
// makes it 65535. Text without a number gives 0, not an error.
const SingleCase kSingleCases[] = {
    {"", 0.0f},
    {"-", 0.0f},
    {"+", 0.0f},
    {".", 0.0f},
    {"E5", 0.0f},
    {"-0", 0.0f},
    {"1 2 3", 123.0f},
    {"- 5", -5.0f},
    {"1 . 5", 1.5f},
    {"1e3", 1000.0f},
    {"1D3", 1000.0f},
    {"1E", 1.0f},
    {"+.5E+1", 5.0f},
    {"2.5E-1", 0.25f},
    {"0.1", static_cast<float>(0.1)},
    {"123456789012345678901", static_cast<float>(123456789012345678000.0)},
    {"&H10", 16.0f},
    {"&h1f", 31.0f},
    {"&O17", 15.0f},
    {"&17", 15.0f},
    {"&HFFFF", -1.0f},
    {"&O177777", -1.0f},
    {"&HFFFF&", 65535.0f},
    {"&H10000", 65536.0f},
    {"&H-5", -5.0f},
    {"&H8000", -32768.0f},
    {"&H", 0.0f},
    {"&H 5", 0.0f, 2},
    {"5%", 5.0f},
    {"5&", 5.0f},
    {"5!", 5.0f},
    {"5#", 5.0f},
    {"5 %", 5.0f},
    fails("5.0%", NumberError::TypeMismatch),
    fails("40000%", NumberError::TypeMismatch),
    fails("1.5&", NumberError::TypeMismatch),
    {"3.4028235E+38", kLargestSingle},
    fails("3.4028236E+38", NumberError::Overflow),
    fails("1E39", NumberError::Overflow),
    fails("1E400", NumberError::Overflow),
    {"1E-50", 0.0f},
    {"1E-400", 0.0f},
    {"1,5", 1.0f, 1},
    {"1.2.3", static_cast<float>(1.2), 3},
    {"12abc", 12.0f, 2},
    fails("1E40000", NumberError::Overflow),
    fails("1234567890123456789E40000", NumberError::Overflow),
    {"1E-40000", 0.0f},
    {"0.00001E-40000", 0.0f},
};

TEST(TextToNumberSingle, AnswersOfTheDialogue) {
    for (const SingleCase& example : kSingleCases) {
        SCOPED_TRACE("answer '" + example.text + "'");
        const NumberOutcome outcome = readNumber(example.text, FieldKind::Single);
        // An expected error ends the case here, before the value is dereferenced.
        if (example.error) {
            EXPECT_EQ(outcome.error, example.error);
            continue;
        }
        // This must be an ASSERT: after an unexpected error there may be no value to dereference
        // below, so the whole test stops.
        ASSERT_FALSE(outcome.error) << "error " << static_cast<int>(*outcome.error);
        const float value = std::get<float>(*outcome.value);
        EXPECT_EQ(value, example.value);
        // 0.0f == -0.0f holds, so the sign needs its own check: "-0" must give a positive zero.
        EXPECT_EQ(std::signbit(value), std::signbit(example.value));
        // Cases without an end of their own must be read to the last byte, while "1,5" must stop
        // at 1, before the comma.
        EXPECT_EQ(outcome.end, example.end == kWholeText ? example.text.size() : example.end);
    }
}

}  // namespace
}  // namespace mentry::numtext
