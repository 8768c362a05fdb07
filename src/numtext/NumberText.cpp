#include "numtext/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace mentry {

namespace {

// A single widened to double has at most 112 significant decimal digits; asking for more makes
// the library's conversion exact, so its leading digits are the truncated digits we need.
constexpr int kExactDigits = 150;
constexpr std::size_t kKeptDigits = 7;

// The magnitude as 0.d1d2... x 10^exponent: first the eight leading digits of the exact value
// (only the eighth decides the rounding, so later digits never matter), then at most seven.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

DecimalDigits exactLeadingDigits(float magnitude) {
    std::array<char, kExactDigits + 16> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<double>(magnitude),
                      std::chars_format::scientific, kExactDigits);
    // The text reads d.ddd...e[+-]xx.
    const std::string_view text(buffer.data(), result.ptr);
    const std::size_t exponentAt = text.find('e');
    DecimalDigits out;
    out.digits.push_back(text[0]);
    out.digits.append(text.substr(2, kKeptDigits));  // d2..d8
    out.exponent = std::atoi(std::string(text.substr(exponentAt + 1)).c_str()) + 1;
    return out;
}

// Rounds d1..d8 to seven digits, an eighth digit of 5 or more carrying away from zero.
void roundAtEighthDigit(DecimalDigits& number) {
    const bool roundUp = number.digits[kKeptDigits] >= '5';
    number.digits.resize(kKeptDigits);
    if (!roundUp) return;
    std::size_t at = kKeptDigits;
    while (at > 0 && number.digits[at - 1] == '9') {
        number.digits[--at] = '0';
    }
    if (at == 0) {
        number.digits = "1";
        ++number.exponent;
    } else {
        ++number.digits[at - 1];
    }
}

void removeTrailingZeros(DecimalDigits& number) {
    const std::size_t last = number.digits.find_last_not_of('0');
    number.digits.resize(last + 1);
}

std::string fixedBody(const std::string& digits, int pointAt) {
    const int count = static_cast<int>(digits.size());
    if (pointAt <= 0) return "." + std::string(static_cast<std::size_t>(-pointAt), '0') + digits;
    if (pointAt >= count) {
        return digits + std::string(static_cast<std::size_t>(pointAt - count), '0');
    }
    const auto split = static_cast<std::size_t>(pointAt);
    return digits.substr(0, split) + "." + digits.substr(split);
}

std::string exponentBody(const std::string& digits, int exponent) {
    std::string body(1, digits[0]);
    if (digits.size() > 1) body += "." + digits.substr(1);
    body += exponent < 0 ? "E-" : "E+";
    const int magnitude = std::abs(exponent);
    if (magnitude >= 100) body += static_cast<char>('0' + magnitude / 100);
    body += static_cast<char>('0' + magnitude / 10 % 10);
    body += static_cast<char>('0' + magnitude % 10);
    return body;
}

std::string finiteBody(float magnitude) {
    DecimalDigits number = exactLeadingDigits(magnitude);
    roundAtEighthDigit(number);
    removeTrailingZeros(number);
    const int count = static_cast<int>(number.digits.size());
    const int lastDigitExponent = number.exponent - count;
    if (std::abs(lastDigitExponent) <= 7 && lastDigitExponent + count <= 7) {
        return fixedBody(number.digits, lastDigitExponent + count);
    }
    return exponentBody(number.digits, lastDigitExponent + count - 1);
}

}  // namespace

std::string numberToText(float value) {
    if (value == 0.0f) return " 0";
    const std::string sign = std::signbit(value) ? "-" : " ";
    // The dialogue cannot produce these; they keep the sign position and get a readable body.
    if (std::isnan(value)) return sign + "NaN";
    if (std::isinf(value)) return sign + "Inf";
    return sign + finiteBody(std::fabs(value));
}

std::string numberToText(std::int16_t value) {
    const std::int32_t wide = value;
    const std::string sign = wide < 0 ? "-" : " ";
    return sign + std::to_string(wide < 0 ? -wide : wide);
}

std::string trimLeadingBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string trimTrailingBlanks(std::string_view text) {
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

}  // namespace mentry
