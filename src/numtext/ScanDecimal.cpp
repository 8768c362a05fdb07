// Decimal numbers: sign, mantissa with at most one point, exponent after E or D, blanks
// anywhere; the value is M x 10^k formed in extended precision and rounded once to double.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "numtext/NumberExtendedArithmetic.h"
#include "numtext/NumberScan.h"

namespace mentry::numtext {

namespace {

constexpr int kSignificantDigits = 18;
constexpr int kExponentLimit = 32767;
// Integer digits are only followed while they could still fit a signed 32-bit integer.
constexpr std::uint64_t kBeyondInteger = (std::uint64_t{1} << 31) + 1;

struct DecimalText {
    bool negative = false;
    bool anyDigit = false;
    bool point = false;
    bool exponentLetter = false;
    std::uint64_t mantissa = 0;  // the first 18 significant digits
    int significantDigits = 0;   // how many of them were read, at most 18
    int digitsBeforePoint = 0;
    int leadingZeros = 0;  // zeros before the first non-zero digit, on either side of the point
    std::uint64_t integerMagnitude = 0;  // the digits before the point, capped at kBeyondInteger
    int exponent = 0;
};

void takeDigit(DecimalText& text, int digit) {
    text.anyDigit = true;
    if (!text.point) {
        ++text.digitsBeforePoint;
        text.integerMagnitude = std::min(
            text.integerMagnitude * 10 + static_cast<std::uint64_t>(digit), kBeyondInteger);
    }
    if (text.mantissa == 0 && digit == 0) {
        ++text.leadingZeros;
    } else if (text.significantDigits < kSignificantDigits) {
        text.mantissa = text.mantissa * 10 + static_cast<std::uint64_t>(digit);
        ++text.significantDigits;
    }
}

bool takeSign(ByteCursor& cursor) {
    const int byte = cursor.peek();
    if (byte != '+' && byte != '-') return false;
    cursor.advance();
    return byte == '-';
}

void readMantissa(ByteCursor& cursor, DecimalText& text) {
    for (;;) {
        cursor.skipDecimalBlanks();
        const int byte = cursor.peek();
        if (isDecimalDigit(byte)) {
            takeDigit(text, byte - '0');
        } else if (byte == '.' && !text.point) {
            text.point = true;
        } else {
            // A second point belongs to the number only while no digit has been read.
            if (byte == '.' && !text.anyDigit) cursor.advance();
            return;
        }
        cursor.advance();
    }
}

int saturatedExponentStep(int magnitude, int digit) {
    if (magnitude > kExponentLimit / 10 || magnitude * 10 + digit > kExponentLimit) {
        return kExponentLimit;
    }
    return magnitude * 10 + digit;
}

void readExponent(ByteCursor& cursor, DecimalText& text) {
    cursor.skipDecimalBlanks();
    const int letter = upperCase(cursor.peek());
    if (letter != 'E' && letter != 'D') return;
    text.exponentLetter = true;
    cursor.advance();
    cursor.skipDecimalBlanks();
    const bool negative = takeSign(cursor);
    int magnitude = 0;
    for (;;) {
        cursor.skipDecimalBlanks();
        const int byte = cursor.peek();
        if (!isDecimalDigit(byte)) break;
        magnitude = saturatedExponentStep(magnitude, byte - '0');
        cursor.advance();
    }
    text.exponent = negative ? -magnitude : magnitude;
}

std::uint64_t paddedMantissa(const DecimalText& text) {
    std::uint64_t mantissa = text.mantissa;
    for (int i = text.significantDigits; i < kSignificantDigits; ++i)
        mantissa *= 10;
    return mantissa;
}

// The magnitude as a double, or overflow when the extended product reaches the largest double.
void setMagnitude(const DecimalText& text, NumberScan& scan) {
    if (text.mantissa == 0) return;  // no digits, or zeros only: +0
    const int beforePoint = text.digitsBeforePoint - text.leadingZeros;
    const int scale = text.exponent + beforePoint - kSignificantDigits;
    const ExtendedValue product = scaleByPowerOfTen(paddedMantissa(text), scale);
    scan.overflow = reachesLargestDouble(product);
    scan.value = roundToDouble(product);
}

void setInteger(const DecimalText& text, NumberScan& scan) {
    const std::int64_t integer = text.negative ? -static_cast<std::int64_t>(text.integerMagnitude)
                                               : static_cast<std::int64_t>(text.integerMagnitude);
    const bool fits = integer >= std::numeric_limits<std::int32_t>::min() &&
                      integer <= std::numeric_limits<std::int32_t>::max();
    scan.integer = fits ? static_cast<std::int32_t>(integer) : 0;
    scan.isReal = text.point || text.exponentLetter || !text.anyDigit || !fits;
}

}  // namespace

NumberScan scanDecimal(ByteCursor& cursor) {
    DecimalText text;
    cursor.skipDecimalBlanks();
    text.negative = takeSign(cursor);
    readMantissa(cursor, text);
    readExponent(cursor, text);

    NumberScan scan;
    setMagnitude(text, scan);
    if (text.negative && scan.value != 0.0) scan.value = -scan.value;
    setInteger(text, scan);
    return scan;
}

}  // namespace mentry::numtext
