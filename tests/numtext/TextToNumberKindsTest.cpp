// The other field kinds, the based forms, the suffixes and where the scan stops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "numtext/NumberReadCase.h"

namespace mentry::numtext {
namespace {

// One row of the table: a text, the kind of field it is read into, and either a value with an end
// position or an error. For an error row the end is not compared.
struct KindCase {
    std::string text;
    FieldKind kind;
    std::optional<NumberValue> value;  // empty when an error is expected
    std::optional<NumberError> error = std::nullopt;
    // Stands for the length of the text, which the test fills in when it compares. Rows whose scan
    // stops early give the offset of the first byte left unread.
    std::size_t end = kWholeText;
};

constexpr auto kShort = FieldKind::ShortInteger;
constexpr auto kLong = FieldKind::LongInteger;
constexpr auto kDouble = FieldKind::Double;
constexpr auto kSingle = FieldKind::Single;

// The cast selects the 16-bit alternative of NumberValue. Comparing two such values also compares
// which alternative they hold, so the right number in the wrong type fails the test.
NumberValue i16(int value) {
    return static_cast<std::int16_t>(value);
}
// Takes 64 bits so that -2147483648LL can be passed as written; the argument must fit 32 bits.
NumberValue i32(std::int64_t value) {
    return static_cast<std::int32_t>(value);
}
NumberValue f64(double value) {
    return value;
}
NumberValue f32(float value) {
    return value;
}

KindCase fails(std::string text, FieldKind kind, NumberError code) {
    return {std::move(text), kind, std::nullopt, code, 0};
}

const double kLargestDouble = std::numeric_limits<double>::max();
// denorm_min is 2^-1074; min() would be the smallest normal double, 2^-1022.
const double kSmallestDouble = std::numeric_limits<double>::denorm_min();

const KindCase kKindCases[] = {
    // 16-bit fields: rounding ties to even, range checked after rounding.
    {"2.5", kShort, i16(2)},
    {"3.5", kShort, i16(4)},
    {"-2.5", kShort, i16(-2)},
    {"-3.5", kShort, i16(-4)},
    {"-0.5", kShort, i16(0)},
    {"0.49999999999999994", kShort, i16(0)},  // the largest double below a half
    {"2.5000000000000004", kShort, i16(3)},   // just above the tie
    {"32767", kShort, i16(32767)},
    {"-32768", kShort, i16(-32768)},
    {"-32768.5", kShort, i16(-32768)},
    fails("32768", kShort, NumberError::Overflow),
    fails("32767.5", kShort, NumberError::Overflow),
    fails("1E400", kShort, NumberError::Overflow),
    {"&HFFFF", kShort, i16(-1)},
    {"&HFFFF%", kShort, i16(-1)},
    {"&H8000", kShort, i16(-32768)},
    fails("&HFFFF&", kShort, NumberError::Overflow),
    fails("40000&", kShort, NumberError::Overflow),
    {"5&", kShort, i16(5)},
    // 32-bit fields: integers directly, everything real rounded.
    {"2147483647", kLong, i32(2147483647)},
    {"-2147483648", kLong, i32(-2147483648LL)},
    {"2147483647.4", kLong, i32(2147483647)},
    {"-2147483648.5", kLong, i32(-2147483648LL)},
    {"1.5E1", kLong, i32(15)},
    {"0.5", kLong, i32(0)},
    fails("2147483648", kLong, NumberError::Overflow),
    fails("2147483647.5", kLong, NumberError::Overflow),
    fails("2147483648&", kLong, NumberError::TypeMismatch),
    {"&HFFFFFFFF", kLong, i32(-1)},
    {"&H7FFFFFFF", kLong, i32(2147483647)},
    {"&H80000000", kLong, i32(-2147483648LL)},
    {"&H-80000000", kLong, i32(-2147483648LL)},
    {"&H-FFFFFFFF", kLong, i32(1)},
    {"&HFFFF&", kLong, i32(65535)},
    {"&O37777777777", kLong, i32(-1)},
    // Double fields: the overflow threshold is the largest double itself.
    {"0.1", kDouble, f64(0.1)},
    {"1.7976931348623157E+308", kDouble, f64(kLargestDouble)},
    {"1.797693134862315708E+308", kDouble, f64(kLargestDouble)},
    fails("1.79769313486231571E+308", kDouble, NumberError::Overflow),
    fails("1.7976931348623158E+308", kDouble, NumberError::Overflow),
    fails("-1E309", kDouble, NumberError::Overflow),
    {"4.9406564584124654E-324", kDouble, f64(kSmallestDouble)},
    {"2.4703282292062328E-324", kDouble, f64(kSmallestDouble)},
    {"2.4703282292062327E-324", kDouble, f64(0.0)},
    {"-1E-400", kDouble, f64(0.0)},
    {"-0", kDouble, f64(0.0)},
    // 2^59 + 64 lies halfway between two doubles. Digits after the eighteenth are dropped, not
    // rounded, so the tie stays a tie and goes to the even neighbour 2^59.
    {"576460752303423552", kDouble, f64(576460752303423488.0)},
    {"576460752303423552.000001", kDouble, f64(576460752303423488.0)},
    {"576460752303423553", kDouble, f64(576460752303423616.0)},
    {"&HFFFFFFFF", kDouble, f64(-1.0)},
    // Based forms read directly; the first byte that is no digit of the base ends them.
    {"&H1G", kSingle, f32(1.0f), std::nullopt, 3},
    {"&O8", kSingle, f32(0.0f), std::nullopt, 2},
    {"&8", kSingle, f32(0.0f), std::nullopt, 1},
    {"&H-", kSingle, f32(0.0f)},
    {"&H+1F", kSingle, f32(31.0f)},
    {"&o-7", kSingle, f32(-7.0f)},
    {"\t\n &H10", kSingle, f32(16.0f)},
    {"&H10%", kSingle, f32(16.0f)},
    fails("&H10000%", kSingle, NumberError::TypeMismatch),
    fails("&HFFFFFFFF&", kSingle, NumberError::TypeMismatch),
    fails("&H%", kSingle, NumberError::TypeMismatch),
    // A sign and a suffix: the minus negates the 32-bit pattern, and the suffix checks what the
    // negation left. A negated pattern is a short integer only when it lands in -32768 to -1;
    // &H-FFFFFFFF is 1, but real, since its negation left the top bit clear.
    {"&H-1%", kSingle, f32(-1.0f)},
    {"&H-1%", kShort, i16(-1)},
    {"&H-1&", kLong, i32(-1)},
    {"&H-8000%", kSingle, f32(-32768.0f)},
    {"&H-0%", kSingle, f32(0.0f)},
    {"&H-FFFF", kSingle, f32(-65535.0f)},
    {"&H-80000000&", kLong, i32(-2147483648LL)},
    fails("&H-8001%", kSingle, NumberError::TypeMismatch),
    fails("&H-FFFF%", kSingle, NumberError::TypeMismatch),
    fails("&H-FFFFFFFF%", kSingle, NumberError::TypeMismatch),
    fails("&H-FFFFFFFF&", kLong, NumberError::TypeMismatch),
    {"&O-1%", kSingle, f32(-1.0f)},
    {"&-1%", kSingle, f32(-1.0f)},
    {"&O-100000%", kSingle, f32(-32768.0f)},
    {"&O-37777777777", kLong, i32(1)},
    fails("&O-100001%", kSingle, NumberError::TypeMismatch),
    fails("&O-37777777777%", kSingle, NumberError::TypeMismatch),
    fails("&-37777777777&", kLong, NumberError::TypeMismatch),
    // Digits that pass 32 bits leave no usable value: the form is refused.
    fails("&H100000000", kSingle, NumberError::Overflow),
    fails("&HFFFFFFFF0", kLong, NumberError::Overflow),
    fails("&O40000000000", kLong, NumberError::Overflow),
    {"&H00000000000FFFFFFFF", kLong, i32(-1)},
    // Decimal scan: blanks of every kind inside, points, signs and exponents.
    {"- \r\n\t5", kSingle, f32(-5.0f)},
    {"1 E 5", kSingle, f32(100000.0f)},
    {"1e - 2", kSingle, f32(0.01f)},
    {"..5", kSingle, f32(0.0f), std::nullopt, 2},
    {"5-3", kSingle, f32(5.0f), std::nullopt, 1},
    {"1E+", kSingle, f32(1.0f)},
    {"12 abc", kSingle, f32(12.0f), std::nullopt, 3},
    {"0.005", kSingle, f32(0.005f)},
    {"000123.4500", kSingle, f32(123.45f)},
    {"-&H5", kSingle, std::nullopt, NumberError::TypeMismatch},
    fails("1E2%", kSingle, NumberError::TypeMismatch),
    {"32767%", kSingle, f32(32767.0f)},
    {"-32768%", kSingle, f32(-32768.0f)},
    fails("-32769%", kSingle, NumberError::TypeMismatch),
    fails("1 2", FieldKind::Text, NumberError::TypeMismatch),
};

TEST(TextToNumberKinds, ValuesErrorsAndEnds) {
    for (const KindCase& example : kKindCases) {
        SCOPED_TRACE("answer '" + example.text + "' kind " +
                     std::to_string(static_cast<int>(example.kind)));
        const NumberOutcome outcome = readNumber(example.text, example.kind);
        if (example.error) {
            EXPECT_EQ(outcome.error, example.error);
            continue;
        }
        // Has to be fatal: on an error readNumber leaves the value empty, and the next line
        // dereferences it. The first unexpected error therefore ends the whole test, and later
        // rows are not tried.
        ASSERT_FALSE(outcome.error) << "error " << static_cast<int>(*outcome.error);
        EXPECT_EQ(*outcome.value, *example.value);
        EXPECT_EQ(outcome.end, example.end == kWholeText ? example.text.size() : example.end);
    }
}

// Needs its own test because -0.0 == 0.0 holds, so the table's comparison cannot see the sign. The
// texts reach zero by different ways: a plain zero, an underflow, zero digits with an exponent,
// and a negated based form. The scan's value is checked directly, before any conversion to a field
// kind.
TEST(TextToNumberKinds, ZeroResultsArePositive) {
    for (const char* text : {"-0", "-1E-400", "-.0E5", "&H-0"}) {
        const NumberScan scan = scanNumber(text, 0).value();
        EXPECT_FALSE(std::signbit(scan.value)) << text;
    }
}

TEST(TextToNumberKinds, ScanStartsAtThePositionAndLooksAt255BytesOnly) {
    const std::string line = "1,  42 ,3";
    // Reading starts just after the first comma, skips two blanks and takes 42. The blank behind
    // the number is consumed too, so the end is 7, the second comma, counted from the start of the
    // line and not from position 2.
    const NumberRead second = textToNumber(line, 2, kSingle).value();
    EXPECT_EQ(std::get<float>(second.value), 42.0f);
    EXPECT_EQ(second.end, 7u);

    // With 254 blanks in front, the 5 is the 255th byte and the last one looked at. One more blank
    // puts it out of reach: the result is 0 and the end is 255, not the length of the text.
    const std::string blanks(254, ' ');
    EXPECT_EQ(std::get<float>(textToNumber(blanks + "5", 0, kSingle).value().value), 5.0f);
    const NumberRead beyond = textToNumber(blanks + " 5", 0, kSingle).value();
    EXPECT_EQ(std::get<float>(beyond.value), 0.0f);
    EXPECT_EQ(beyond.end, 255u);
    // Here the 5 sits at index 255 but is still the 255th byte from position 1, which shows that
    // the limit counts from the starting position.
    EXPECT_EQ(std::get<float>(textToNumber("x" + blanks + "5", 1, kSingle).value().value), 5.0f);
}

TEST(TextToNumberKinds, ScanFlagsFollowTheText) {
    const NumberScan decimal = scanNumber("-123", 0).value();
    EXPECT_EQ(decimal.integer, -123);
    EXPECT_FALSE(decimal.isReal);
    EXPECT_TRUE(decimal.isShortInteger);

    // 40000 passes the 16-bit range but fits 32 bits, so it is neither real nor a short integer.
    // 99999999999 below passes 32 bits as well and becomes real without a point or an exponent.
    const NumberScan wide = scanNumber("40000", 0).value();
    EXPECT_FALSE(wide.isReal);
    EXPECT_FALSE(wide.isShortInteger);

    EXPECT_TRUE(scanNumber("99999999999", 0).value().isReal);
    EXPECT_TRUE(scanNumber("1.", 0).value().isReal);
    EXPECT_TRUE(scanNumber("1E0", 0).value().isReal);
    EXPECT_TRUE(scanNumber("", 0).value().isReal);
    // The suffix decides here, not the size: 5 would fit 16 bits, yet "&" rules out a short
    // integer.
    EXPECT_FALSE(scanNumber("5&", 0).value().isShortInteger);
    // Too large a number is a successful scan with a flag set, not an error result; the table
    // shows the field conversion reporting it as Overflow.
    EXPECT_TRUE(scanNumber("1E400", 0).value().overflow);
}

}  // namespace
}  // namespace mentry::numtext
