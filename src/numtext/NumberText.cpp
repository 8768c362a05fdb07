#include "numtext/NumberText.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace mentry::numtext {

namespace {

constexpr std::size_t kKeptDigits = 7;

// The magnitude as 0.d1d2... x 10^exponent: first the eight leading digits of the exact value
// (only the eighth decides the rounding, so later digits never matter), then at most seven.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

// A whole number of up to 112 decimal digits, in limbs of nine digits, lowest first, held in place
// so that no conversion allocates: a single's exact value is its significand times a power of
// two, and a negative power of two is a power of five over the same power of ten.
class DecimalInteger {
  public:
    explicit DecimalInteger(std::uint32_t value) {
        do {
            limbs_[count_++] = value % kLimbBase;
            value /= kLimbBase;
        } while (value != 0);
    }

    // Multiplies by base^times, as few limb passes as the largest power of `base` a pass takes.
    void multiplyByPower(std::uint32_t base, int times) {
        std::uint32_t step = 1;
        int stepTimes = 0;
        while (step <= kLargestFactor / base) {
            step *= base;
            ++stepTimes;
        }
        for (; times >= stepTimes; times -= stepTimes)
            multiply(step);
        std::uint32_t rest = 1;
        for (; times > 0; --times)
            rest *= base;
        if (rest != 1) multiply(rest);
    }

    std::size_t digitCount() const {
        return kLimbDigits * (count_ - 1) + limbDigits(limbs_[count_ - 1]);
    }

    // The first `wanted` digits, zeros past the last.
    std::string leadingDigits(std::size_t wanted) const {
        std::string text;
        text.reserve(kLimbDigits * 2);
        std::size_t at = count_ - 1;
        appendLimb(text, limbs_[at], limbDigits(limbs_[at]));
        while (text.size() < wanted && at-- > 0)
            appendLimb(text, limbs_[at], kLimbDigits);
        text.resize(wanted, '0');
        return text;
    }

  private:
    static constexpr std::uint32_t kLimbBase = 1'000'000'000;
    static constexpr std::size_t kLimbDigits = 9;
    static constexpr std::size_t kMostLimbs = (112 + kLimbDigits - 1) / kLimbDigits;
    // A limb times the factor, plus the carry, stays within 64 bits.
    static constexpr std::uint32_t kLargestFactor = std::uint32_t{1} << 31;

    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < count_; ++i) {
            const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
            limbs_[i] = static_cast<std::uint32_t>(product % kLimbBase);
            carry = product / kLimbBase;
        }
        while (carry != 0) {
            limbs_[count_++] = static_cast<std::uint32_t>(carry % kLimbBase);
            carry /= kLimbBase;
        }
    }

    static std::size_t limbDigits(std::uint32_t limb) {
        std::size_t digits = 1;
        for (; limb >= 10; limb /= 10)
            ++digits;
        return digits;
    }

    static void appendLimb(std::string& text, std::uint32_t limb, std::size_t width) {
        char digits[kLimbDigits];
        for (std::size_t i = width; i-- > 0; limb /= 10)
            digits[i] = static_cast<char>('0' + limb % 10);
        text.append(digits, width);
    }

    std::array<std::uint32_t, kMostLimbs> limbs_{};
    std::size_t count_ = 0;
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
        whole.multiplyByPower(2, power);
    } else {
        whole.multiplyByPower(5, -power);
        scale = -power;
    }
    DecimalDigits out;
    out.digits = whole.leadingDigits(kKeptDigits + 1);
    out.exponent = static_cast<int>(whole.digitCount()) - scale;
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

std::string exactNumberText(float value) {
    if (value == 0.0f) return " 0";
    const std::string sign = std::signbit(value) ? "-" : " ";
    // The dialogue cannot produce these; they keep the sign position and get a readable body.
    if (std::isnan(value)) return sign + "NaN";
    if (std::isinf(value)) return sign + "Inf";
    return sign + finiteBody(std::fabs(value));
}

std::string numberToText(float value) {
    // Below 10^7 a whole single is exact, has at most seven digits and so needs no rounding,
    // and its text has no point: the digits of the integer are the text. Hit points, armour
    // and most other answers are such.
    constexpr float kPlainWholeLimit = 1e7f;
    const float magnitude = std::fabs(value);
    if (magnitude < kPlainWholeLimit) {
        const auto whole = static_cast<std::uint32_t>(magnitude);
        if (static_cast<float>(whole) == magnitude && whole != 0) {
            return (std::signbit(value) ? "-" : " ") + std::to_string(whole);
        }
    }
    return exactNumberText(value);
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
