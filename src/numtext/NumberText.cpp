#include "numtext/NumberText.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace mentry::numtext {

namespace {

constexpr std::size_t kKeptDigits = 7;

// The magnitude as 0.d1d2... x 10^exponent: first the eight leading digits of the exact value
// (only the eighth decides the rounding, so later digits never matter), then at most seven.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

// A whole number of up to 112 decimal digits, in limbs of nine digits, lowest first: a single's
// exact value is its significand times a power of two, and a negative power of two is a power of
// five over the same power of ten.
class DecimalInteger {
  public:
    explicit DecimalInteger(std::uint32_t value) {
        do {
            limbs_.push_back(value % kLimbBase);
            value /= kLimbBase;
        } while (value != 0);
    }

    // Multiplies by `factor` `times` times; factor * kLimbBase must fit in 64 bits.
    void multiply(std::uint32_t factor, int times) {
        for (int i = 0; i < times; ++i) {
            std::uint64_t carry = 0;
            for (std::uint32_t& limb : limbs_) {
                const std::uint64_t product = std::uint64_t{limb} * factor + carry;
                limb = static_cast<std::uint32_t>(product % kLimbBase);
                carry = product / kLimbBase;
            }
            while (carry != 0) {
                limbs_.push_back(static_cast<std::uint32_t>(carry % kLimbBase));
                carry /= kLimbBase;
            }
        }
    }

    std::string digits() const {
        std::string text = std::to_string(limbs_.back());
        for (std::size_t i = limbs_.size() - 1; i-- > 0;) {
            const std::string limb = std::to_string(limbs_[i]);
            text += std::string(kLimbDigits - limb.size(), '0') + limb;
        }
        return text;
    }

  private:
    static constexpr std::uint32_t kLimbBase = 1'000'000'000;
    static constexpr std::size_t kLimbDigits = 9;
    std::vector<std::uint32_t> limbs_;
};

DecimalDigits exactLeadingDigits(float magnitude) {
    const auto bits = std::bit_cast<std::uint32_t>(magnitude);
    const int biased = static_cast<int>(bits >> 23 & 0xFF);
    const std::uint32_t fraction = bits & 0x7FFFFF;
    // value = significand x 2^power; subnormals have no hidden bit.
    const std::uint32_t significand = biased == 0 ? fraction : fraction | 0x800000;
    const int power = (biased == 0 ? 1 : biased) - 127 - 23;
    DecimalInteger whole(significand);
    int scale = 0;  // value = whole x 10^-scale
    if (power >= 0) {
        whole.multiply(2, power);
    } else {
        whole.multiply(5, -power);
        scale = -power;
    }
    const std::string text = whole.digits();
    DecimalDigits out;
    out.digits = text.substr(0, kKeptDigits + 1);
    out.digits.resize(kKeptDigits + 1, '0');
    out.exponent = static_cast<int>(text.size()) - scale;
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

}  // namespace mentry::numtext
