/*
 * Turns the text of a number at a place in a line into a value of the field's kind, in two steps.
 * scanNumber reads the form and its type suffix into a NumberScan without knowing the kind;
 * convert then applies the range and rounding of that kind. textToNumber joins the two and adds
 * where the text ended. The first NumberError met ends the work and is handed back as the result.
 */
#include "numtext/TextToNumber.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <optional>
#include "numtext/NumberScan.h"

namespace mentry::numtext {

namespace {

void skipLeadingBlanks(ByteCursor& cursor) {
    for (int byte = cursor.peek(); byte == ' ' || byte == '\t' || byte == '\n';
         byte = cursor.peek()) {
        cursor.advance();
    }
}

bool isTypeSuffix(int byte) {
    return byte == '%' || byte == '&' || byte == '!' || byte == '#';
}

bool fitsShortInteger(std::int32_t value) {
    return value >= std::numeric_limits<std::int16_t>::min() &&
           value <= std::numeric_limits<std::int16_t>::max();
}

// A based form from 0 to 65535 reads as a 16-bit two's-complement number, so &HFFFF is -1.
void applySixteenBitReading(NumberScan& scan) {
    // Seen as unsigned, a negative integer lies above 0xFFFF and is left alone: -1 is 0xFFFFFFFF
    // here and stays -1, while 0x8000 goes from 32768 to -32768.
    const auto pattern = static_cast<std::uint32_t>(scan.integer);
    if (scan.isReal || pattern > 0xFFFFu) return;
    scan.integer = static_cast<std::int16_t>(static_cast<std::uint16_t>(pattern));
    scan.value = scan.integer;
}

// Changes the scan as well as judging it: '&' takes the short mark away, so a short field then
// rounds and range-checks the value even for 5&. '!' and '#' pass without effect.
std::optional<NumberError> checkSuffix(int suffix, NumberScan& scan) {
    if (suffix == '%' && !scan.isShortInteger) return NumberError::TypeMismatch;
    if (suffix == '&') {
        if (scan.isReal) return NumberError::TypeMismatch;
        scan.isShortInteger = false;
    }
    return std::nullopt;
}

NumberResult<NumberValue> toSingle(const NumberScan& scan) {
    // 2^128 - 2^103, half a unit above the largest single: from here rounding gives infinity.
    constexpr double kSingleOverflow = 0x1.ffffffp127;
    if (scan.overflow || std::fabs(scan.value) >= kSingleOverflow) return NumberError::Overflow;
    // A negative value too small for a single gives +0, as every zero result does.
    const auto single = static_cast<float>(scan.value);
    return NumberValue{single == 0.0f ? 0.0f : single};
}

NumberResult<NumberValue> toDouble(const NumberScan& scan) {
    if (scan.overflow) return NumberError::Overflow;
    return NumberValue{scan.value};
}

template <class Integer>
NumberResult<NumberValue> toRoundedInteger(const NumberScan& scan) {
    if (scan.overflow) return NumberError::Overflow;
    // Rounding comes before the range check: for 16 bits, 32767.5 goes to the even 32768 and
    // overflows, while -32768.5 goes to -32768 and fits.
    const double rounded = roundHalfToEven(scan.value);
    // Negated so that a NaN, which fails both comparisons, ends as Overflow and does not reach the
    // cast.
    if (!(rounded >= std::numeric_limits<Integer>::min() &&
          rounded <= std::numeric_limits<Integer>::max())) {
        return NumberError::Overflow;
    }
    return NumberValue{static_cast<Integer>(rounded)};
}

NumberResult<NumberValue> convert(const NumberScan& scan, FieldKind kind) {
    switch (kind) {
        case FieldKind::Single:
            return toSingle(scan);
        case FieldKind::Double:
            return toDouble(scan);
        case FieldKind::ShortInteger:
            // The cast picks the int16_t alternative of NumberValue; the bare integer would be
            // stored as int32_t.
            if (scan.isShortInteger) return NumberValue{static_cast<std::int16_t>(scan.integer)};
            return toRoundedInteger<std::int16_t>(scan);
        case FieldKind::LongInteger:
            if (!scan.isReal) return NumberValue{scan.integer};
            return toRoundedInteger<std::int32_t>(scan);
        case FieldKind::Text:
            break;
    }
    return NumberError::TypeMismatch;  // a text field has no number to convert
}

}  // namespace

// From 2^52 on every double is whole.
double roundHalfToEven(double value) {
    constexpr double kAllWhole = 4503599627370496.0;  // 2^52
    // NaN and the infinities leave here too, which keeps the 64-bit cast below in range.
    if (!(std::fabs(value) < kAllWhole)) return value;
    const auto whole = static_cast<double>(static_cast<std::int64_t>(value));  // towards zero
    const double rest = value - whole;                                         // exact
    const double away = value < 0 ? whole - 1 : whole + 1;
    if (std::fabs(rest) > 0.5) return away;
    if (std::fabs(rest) < 0.5) return whole;
    // An exact half: 2.5 has the even whole 2 and gives 2; -1.5 has the odd whole -1 and gives -2.
    return static_cast<std::int64_t>(whole) % 2 == 0 ? whole : away;
}

NumberResult<NumberScan> scanNumber(std::string_view line, std::size_t position) {
    ByteCursor cursor(line, position);
    skipLeadingBlanks(cursor);
    const bool based = cursor.peek() == '&';
    const NumberResult<NumberScan> form = based ? scanHexOrOctal(cursor) : scanDecimal(cursor);
    if (!form.ok()) return form;
    NumberScan scan = form.value();

    const int suffix = cursor.peek();
    if (isTypeSuffix(suffix)) cursor.advance();
    // This must come before the short mark is worked out, as it changes the integer: &HFFFF
    // becomes -1 and counts as short, so a % after it passes. &HFFFF& keeps 65535, which a short
    // field refuses with Overflow.
    if (based && suffix != '&') applySixteenBitReading(scan);
    scan.isShortInteger = !scan.isReal && fitsShortInteger(scan.integer);
    if (const std::optional<NumberError> error = checkSuffix(suffix, scan)) return *error;
    scan.end = cursor.position();
    return scan;
}

NumberResult<NumberRead> textToNumber(std::string_view line, std::size_t position, FieldKind kind) {
    const NumberResult<NumberScan> scan = scanNumber(line, position);
    if (!scan.ok()) return scan.error();
    const NumberResult<NumberValue> value = convert(scan.value(), kind);
    if (!value.ok()) return value.error();
    return NumberRead{value.value(), scan.value().end};
}

}  // namespace mentry::numtext
