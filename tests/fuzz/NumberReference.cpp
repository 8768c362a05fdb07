/*
 * Reads a number from the front of a line and works out what each kind of field should make of it,
 * as the expected result for the fuzzer. referenceScan moves one bounded cursor over the text,
 * gives it to the based or the decimal reader, and then takes a type suffix. Both readers leave
 * their findings in the same ReferenceScan. referenceConvert works on that finished scan without
 * touching the text again, so one scan serves several kinds, and an error found while reading is
 * returned before the kind is looked at.
 */
#include "fuzz/NumberReference.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace mentry::fuzz {

namespace {

constexpr std::size_t kWindow = 255;
// Bytes come out of peek as 0 to 255, so -1 cannot be mistaken for one; without the unsigned cast
// there, a 0xFF byte could look like the end.
constexpr int kEnd = -1;

// The bytes of one number: nothing past the scan's 255-byte window.
class Text {
  public:
    // Only the tail is cut off, so at_ stays an index into the whole line and at() can be compared
    // directly with the scanner's end.
    Text(std::string_view line, std::size_t start)
        : line_(line.substr(0, std::min(line.size(), start + kWindow))), at_(start) {}

    int peek() const { return at_ < line_.size() ? static_cast<unsigned char>(line_[at_]) : kEnd; }
    // Has no bound of its own: callers take only after peek has shown a byte.
    void take() { ++at_; }
    std::size_t at() const { return at_; }
    void passBlanks() {
        while (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')
            take();
    }

  private:
    std::string_view line_;
    std::size_t at_;
};

bool isDigit(int byte) {
    return byte >= '0' && byte <= '9';
}
int upper(int byte) {
    return byte >= 'a' && byte <= 'z' ? byte - 32 : byte;
}

// Blanks may stand between any two pieces, even between digits: "1 2.5" gives the digits "125"
// with two before the point, and whole is 12.
void readDecimal(Text& text, ReferenceScan& scan) {
    numtext::DecimalParts& parts = scan.decimal;
    bool point = false, letter = false;
    std::int64_t whole = 0;  // the digits before the point, stopped once past 32 bits
    text.passBlanks();
    if (text.peek() == '+' || text.peek() == '-') {
        parts.negative = text.peek() == '-';
        text.take();
    }
    for (;; text.take()) {
        text.passBlanks();
        const int byte = text.peek();
        if (isDigit(byte)) {
            parts.digits += static_cast<char>(byte);
            if (!point) {
                ++parts.digitsBeforePoint;
                // Stopping here keeps whole below 43 thousand million, far inside 64 bits, yet
                // still too large for the 32-bit range test below, however many digits follow.
                if (whole <= 0xFFFFFFFFLL) whole = whole * 10 + (byte - '0');
            }
        } else if (byte == '.' && !point) {
            point = true;
        } else {
            // A second point is taken only when no digit was seen: ".." ends at 2, while "1.."
            // also ends at 2 but leaves its last point unread.
            if (byte == '.' && parts.digits.empty()) text.take();
            break;
        }
    }
    text.passBlanks();
    if (upper(text.peek()) == 'E' || upper(text.peek()) == 'D') {
        letter = true;
        text.take();
        text.passBlanks();
        bool negative = false;
        if (text.peek() == '+' || text.peek() == '-') {
            negative = text.peek() == '-';
            text.take();
        }
        long long exponent = 0;
        for (text.passBlanks(); isDigit(text.peek()); text.passBlanks()) {
            // Capped at every step, so a long exponent cannot overflow while its digits are still
            // consumed: 99999 becomes 32767.
            exponent = std::min(exponent * 10 + (text.peek() - '0'), 32767LL);
            text.take();
        }
        parts.exponent = static_cast<int>(negative ? -exponent : exponent);
    }
    scan.model = numtext::modelConversion(parts);
    scan.overflow = scan.model.overflow;
    scan.value = scan.model.value;
    // The sign goes on before the range test, so -2147483648 is an integer while 2147483648 is
    // real.
    const std::int64_t integer = parts.negative ? -whole : whole;
    const bool fits = integer >= std::numeric_limits<std::int32_t>::min() &&
                      integer <= std::numeric_limits<std::int32_t>::max();
    scan.integer = fits ? static_cast<std::int32_t>(integer) : 0;
    // A point or an exponent letter makes the number real even when its value is whole, as in
    // "1.0" or "5E"; so does having no digits at all.
    scan.isReal = point || letter || parts.digits.empty() || !fits;
}

// The 99 fails every base. An 8 in octal gives -1 as well, so "&O18" reads only the 1 and ends
// before the 8.
int digitOf(int byte, int base) {
    int value = 99;
    if (isDigit(byte)) value = byte - '0';
    if (upper(byte) >= 'A' && upper(byte) <= 'F') value = upper(byte) - 'A' + 10;
    return value < base ? value : -1;
}

// Octal is the default, so "&17" is 15. Unlike the decimal form, no blanks are passed here: the
// first byte that is no digit of the base ends the number.
void readBased(Text& text, ReferenceScan& scan) {
    scan.based = true;
    text.take();
    int base = 8;
    if (upper(text.peek()) == 'H' || upper(text.peek()) == 'O') {
        base = upper(text.peek()) == 'H' ? 16 : 8;
        text.take();
    }
    const bool negative = text.peek() == '-';
    if (text.peek() == '+' || text.peek() == '-') text.take();
    std::uint64_t digits = 0;
    bool any = false;
    for (int digit = digitOf(text.peek(), base); digit >= 0; digit = digitOf(text.peek(), base)) {
        text.take();
        digits = digits * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        any = true;
        // Tested after each digit, so the product never starts from more than 32 bits and cannot
        // overflow 64. The early return leaves the other results unset, and referenceScan stops on
        // the error.
        if (digits > 0xFFFFFFFFu) {
            // Digits past 32 bits are refused.
            scan.error = numtext::NumberError::Overflow;
            return;
        }
    }
    const auto magnitude = static_cast<std::uint32_t>(digits);
    const std::uint32_t pattern = negative ? 0u - magnitude : magnitude;
    const bool top = (pattern & 0x80000000u) != 0;
    scan.integer = static_cast<std::int32_t>(pattern);
    // Real when there are no digits or when the sign bit contradicts the sign written: &H80000000
    // is real, &H-1 has the pattern FFFFFFFF and stays an integer.
    scan.isReal = !any || (negative ? magnitude != 0 && !top : top);
    // A pattern of 16 bits is read as a signed short unless & follows: &HFFFF is -1, &HFFFF& is
    // 65535. The suffix must therefore still be unread at this point.
    if (text.peek() != '&' && !scan.isReal && pattern <= 0xFFFFu) {
        scan.integer = static_cast<std::int16_t>(static_cast<std::uint16_t>(pattern));
    }
    scan.value = scan.integer;
}

bool fitsShort(std::int32_t value) {
    return value >= -32768 && value <= 32767;
}

}  // namespace

ReferenceScan referenceScan(std::string_view line) {
    ReferenceScan scan;
    // The window is counted from where the field starts, its leading blanks included.
    Text text(line, 0);
    // A carriage return is not passed here, so "\r&H10" goes to the decimal reader, which finds no
    // digits; the & is then taken as a suffix on a real, a TypeMismatch.
    while (text.peek() == ' ' || text.peek() == '\t' || text.peek() == '\n')
        text.take();
    if (text.peek() == '&') {
        readBased(text, scan);
        if (scan.error) return scan;
    } else {
        readDecimal(text, scan);
    }
    const int suffix = text.peek();
    const bool isSuffix = suffix == '%' || suffix == '&' || suffix == '!' || suffix == '#';
    if (isSuffix) text.take();
    scan.isShortInteger = !scan.isReal && fitsShort(scan.integer);
    if (suffix == '%' && !scan.isShortInteger) scan.error = numtext::NumberError::TypeMismatch;
    if (suffix == '&' && scan.isReal) scan.error = numtext::NumberError::TypeMismatch;
    // Comes after the % test and makes the number long whatever its size, so "5&" is not a short
    // integer.
    if (suffix == '&') scan.isShortInteger = false;
    scan.end = text.at();
    return scan;
}

namespace {

// Rounds to an integer, ties to even, or Overflow outside the integer type.
template <class Integer>
ReferenceResult rounded(const ReferenceScan& scan) {
    if (scan.overflow) return {numtext::NumberError::Overflow, {}};
    // Ties go to even under the default rounding mode: 2.5 gives 2. The range is tested after
    // rounding, so 32767.5 becomes 32768 and overflows a short while 32767.4 fits. The negated
    // test also refuses a NaN.
    const double value = std::nearbyint(scan.value);
    if (!(value >= std::numeric_limits<Integer>::min() &&
          value <= std::numeric_limits<Integer>::max())) {
        return {numtext::NumberError::Overflow, {}};
    }
    return {std::nullopt, static_cast<Integer>(value)};
}

ReferenceResult single(const ReferenceScan& scan) {
    if (scan.overflow) return {numtext::NumberError::Overflow, {}};
    // readBased does not fill the model, so its value is cast. A decimal text uses the model's own
    // single, since narrowing the double would round a second time.
    if (scan.based) return {std::nullopt, static_cast<float>(scan.value)};
    if (!scan.model.single) return {numtext::NumberError::Overflow, {}};
    return {std::nullopt, *scan.model.single};
}

}  // namespace

ReferenceResult referenceConvert(const ReferenceScan& scan, numtext::FieldKind kind) {
    if (scan.error) return {scan.error, {}};
    switch (kind) {
        case numtext::FieldKind::Single:
            return single(scan);
        case numtext::FieldKind::Double:
            if (scan.overflow) return {numtext::NumberError::Overflow, {}};
            return {std::nullopt, scan.value};
        case numtext::FieldKind::ShortInteger:
            // An integer that is not short still goes through rounding: "7&" gives 7 and "40000"
            // gives Overflow.
            if (scan.isShortInteger) return {std::nullopt, static_cast<std::int16_t>(scan.integer)};
            return rounded<std::int16_t>(scan);
        case numtext::FieldKind::LongInteger:
            if (!scan.isReal) return {std::nullopt, scan.integer};
            return rounded<std::int32_t>(scan);
        case numtext::FieldKind::Text:
            break;
    }
    return {numtext::NumberError::TypeMismatch, {}};
}

}  // namespace mentry::fuzz
