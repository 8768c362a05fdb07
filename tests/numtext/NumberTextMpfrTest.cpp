// The text of a million singles against digits that MPFR takes from the exact value.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "numtext/NumberText.h"

namespace mentry::numtext {
namespace {

// The first eight significant digits of the exact value, truncated: magnitude ~ digits x
// 10^exponent.
struct TruncatedDigits {
    std::int64_t digits;
    long exponent;
};

// The magnitude must be finite and not zero, so that the first digit is nonzero and the result has
// eight full digits.
TruncatedDigits firstEightDigits(float magnitude) {
    mpfr_t exact;
    mpfr_init2(exact, 24);
    mpfr_set_flt(exact, magnitude, MPFR_RNDN);  // exact: 24 bits hold every single
    char text[16];
    mpfr_exp_t pointAt = 0;
    // MPFR truncates here because rounding twice would go wrong: 1.23456749 rounded to eight
    // digits ends in 75 and would then round up to 1.234568, while the truncated 12345674 gives
    // 1.234567.
    mpfr_get_str(text, &pointAt, 10, 8, exact, MPFR_RNDZ);
    mpfr_clear(exact);
    // MPFR puts the point before the first digit, so reading the eight digits as an integer takes
    // 8 off the exponent. 2.5 gives 25000000 with pointAt 1, hence exponent -7.
    return {std::stoll(text), static_cast<long>(pointAt) - 8};
}

// An independent rendering of the rule: round half up on the integer, then print.
std::string expectedText(float value) {
    // This also catches -0.0, which compares equal to zero, and keeps zero out of the digit loop
    // below, which would not end for it.
    if (value == 0.0f) return " 0";
    const TruncatedDigits eight = firstEightDigits(std::fabs(value));
    // Adding 5 before the division rounds half up: 12345675 becomes 1234568. 99999995 carries to
    // 10000000, and the loop below reduces that to 1 with the exponent raised by 7.
    std::int64_t digits = (eight.digits + 5) / 10;
    long exponent = eight.exponent + 1;
    while (digits % 10 == 0) {
        digits /= 10;
        ++exponent;
    }
    const std::string digitText = std::to_string(digits);
    const long count = static_cast<long>(digitText.size());
    std::string body;
    // The first test limits the places after the point to seven, the second the digits before it.
    // 1E-07 has exponent -7 and prints as .0000001, while 10000000 is digit 1 with exponent 7, and
    // 7 + 1 exceeds 7.
    if (std::labs(exponent) <= 7 && exponent + count <= 7) {
        if (exponent >= 0) {
            body = digitText + std::string(static_cast<std::size_t>(exponent), '0');
        } else {
            // The zeros in front make sure there are enough characters to cut at the point. They
            // are then erased up to the first other character, so 5 with exponent -1 becomes .5
            // without a zero before the point.
            std::string padded = std::string(16, '0') + digitText;
            body = padded.substr(0, padded.size() - static_cast<std::size_t>(-exponent)) + "." +
                   padded.substr(padded.size() - static_cast<std::size_t>(-exponent));
            body.erase(0, body.find_first_not_of('0'));
        }
    } else {
        char exponentText[24];
        // The printed exponent belongs to the first digit: 1234568 with exponent 1 has seven
        // digits, so 1 + 7 - 1 gives E+07. The format forces a sign and at least two digits.
        std::snprintf(exponentText, sizeof exponentText, "E%+03ld", exponent + count - 1);
        body = digitText.substr(0, 1) + (count > 1 ? "." + digitText.substr(1) : "") + exponentText;
    }
    return (std::signbit(value) ? "-" : " ") + body;
}

// Adds the centre and the singles next to it on both sides. Going down stops at zero, which may
// then repeat, and infinity is left out going up. The centre must not be negative, or the downward
// and upward steps would both lead towards zero.
void addWithNeighbours(std::vector<float>& values, float centre, int steps) {
    if (!std::isfinite(centre)) return;
    float down = centre;
    float up = centre;
    values.push_back(centre);
    for (int i = 0; i < steps; ++i) {
        down = std::nextafter(down, 0.0f);
        up = std::nextafter(up, INFINITY);
        values.push_back(down);
        if (std::isfinite(up)) values.push_back(up);
    }
}

float decimal(const std::string& text) {
    return std::strtof(text.c_str(), nullptr);
}

std::vector<float> sampleValues() {
    // The fixed seed makes a failure repeatable with the same standard library; the results of
    // uniform_int_distribution may differ between libraries.
    std::mt19937_64 random(20240611);
    std::vector<float> values;
    // Any bit pattern: every exponent and both signs, denormals included.
    while (values.size() < 300000) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isfinite(value)) values.push_back(value);
    }
    // Every binary exponent equally.
    for (std::uint32_t biased = 0; biased < 255; ++biased) {
        // Biased exponent 255 is left out because it encodes infinity and NaN; 0 brings in the
        // denormals.
        for (int i = 0; i < 1000; ++i) {
            const auto mantissa = static_cast<std::uint32_t>(random() & 0x7FFFFF);
            values.push_back(std::bit_cast<float>(biased << 23 | mantissa));
        }
    }
    // Around halves at the eighth digit and around seven-digit values, at every decimal
    // exponent: the rounding carry and the fixed/exponent switch live here.
    std::uniform_int_distribution<int> sevenDigits(1000000, 9999999);
    // The bounds span the range of a single: 9999999e-52 is about 1e-45, near the smallest
    // denormal, and 9999999.5e31 is about 1e38, still below the largest value.
    for (int exponent = -52; exponent <= 31; ++exponent) {
        const std::string scale = "e" + std::to_string(exponent);
        addWithNeighbours(values, decimal("9999999.5" + scale), 50);
        addWithNeighbours(values, decimal("9999999" + scale), 20);
        for (int i = 0; i < 200; ++i) {
            const std::string digits = std::to_string(sevenDigits(random));
            // A decimal half is often not a single itself, so the neighbours on both sides are
            // what tests the rounding up and down.
            addWithNeighbours(values, decimal(digits + ".5" + scale), 8);
            addWithNeighbours(values, decimal(digits + scale), 8);
        }
    }
    for (int exponent = -45; exponent <= 38; ++exponent) {
        addWithNeighbours(values, decimal("1e" + std::to_string(exponent)), 100);
        addWithNeighbours(values, decimal("1.5e" + std::to_string(exponent)), 20);
    }
    return values;
}

TEST(NumberToText, MillionSinglesAgreeWithExactDigits) {
    const std::vector<float> values = sampleValues();
    // The sampler yields about 1.16 million values; this stops the test from passing on a sample
    // that has shrunk.
    ASSERT_GE(values.size(), 1000000u);
    int failures = 0;
    for (const float value : values) {
        const std::string expected = expectedText(value);
        const std::string actual = numberToText(value);
        // The counter rises for each mismatch but the first 20 alone are printed, so a broad
        // failure stays readable and the final check still sees the full count.
        if (actual != expected && ++failures <= 20) {
            ADD_FAILURE() << std::hexfloat << value << ": got '" << actual << "', expected '"
                          << expected << "'";
        }
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace mentry::numtext
