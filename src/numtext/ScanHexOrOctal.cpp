// Hexadecimal and octal forms: "&H" or "&O" (or "&" alone for octal), an optional sign and the
// digits of the base, read directly with nothing passed over.
#include <cstdint>

#include "numtext/NumberScan.h"

namespace mentry::numtext {

namespace {

constexpr std::uint32_t kTopBit = 0x80000000u;

int digitValue(int byte, int base) {
    int value = base;  // not a digit
    if (isDecimalDigit(byte)) {
        value = byte - '0';
    } else if (upperCase(byte) >= 'A' && upperCase(byte) <= 'F') {
        value = upperCase(byte) - 'A' + 10;
    }
    return value < base ? value : -1;
}

int takeBase(ByteCursor& cursor) {
    const int letter = upperCase(cursor.peek());
    if (letter == 'H' || letter == 'O') cursor.advance();
    return letter == 'H' ? 16 : 8;
}

}  // namespace

NumberResult<NumberScan> scanHexOrOctal(ByteCursor& cursor) {
    cursor.advance();  // the "&"
    const int base = takeBase(cursor);
    const int sign = cursor.peek();
    const bool negative = sign == '-';
    if (sign == '+' || sign == '-') cursor.advance();

    std::uint64_t magnitude = 0;
    bool anyDigit = false;
    for (int digit = digitValue(cursor.peek(), base); digit >= 0;
         digit = digitValue(cursor.peek(), base)) {
        cursor.advance();
        magnitude =
            magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        // Such a form has no usable value: refuse it rather than keep a truncated pattern.
        if (magnitude > 0xFFFFFFFFu) return NumberError::Overflow;
        anyDigit = true;
    }

    const auto digits = static_cast<std::uint32_t>(magnitude);
    const std::uint32_t pattern = negative ? 0u - digits : digits;
    NumberScan scan;
    scan.integer = static_cast<std::int32_t>(pattern);
    scan.value = scan.integer;
    const bool topBit = (pattern & kTopBit) != 0;
    scan.isReal = !anyDigit || (negative ? digits != 0 && !topBit : topBit);
    return scan;
}

}  // namespace mentry::numtext
