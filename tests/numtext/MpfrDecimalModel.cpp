/*
 * Computes expected results for decimal conversion with MPFR. modelConversion turns the digits
 * into an 18-digit integer and a power of ten, and multiplyStepwise applies that power in at most
 * three factors, rounding to 64 bits after each. The factors come from a table that is filled on
 * the first call with MPFR's nearest powers of ten. The product is kept in its 64-bit form, then
 * narrowed to double, and the single is taken from that double.
 */
#include "numtext/MpfrDecimalModel.h"

#include <mpfr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace mentry::numtext {

namespace {

constexpr mpfr_prec_t kExtendedBits = 64;

// Owns one mpfr_t and frees it at the end of the scope. Copying is deleted because two owners
// would clear the same number. mpfr_init2 leaves the value as NaN, so it must be set before it is
// read.
class Mpfr {
  public:
    explicit Mpfr(mpfr_prec_t bits) { mpfr_init2(value_, bits); }
    ~Mpfr() { mpfr_clear(value_); }
    Mpfr(const Mpfr&) = delete;
    Mpfr& operator=(const Mpfr&) = delete;
    mpfr_ptr get() { return value_; }

  private:
    mpfr_t value_;
};

// The power is split into three octal digits, so the largest single factor is digit 7 at weight
// 64, that is 10^448.
constexpr int kLargestFactor = 7 * 64;

// The 64-bit significand and binary exponent of a value held at 64 bits.
ExtendedValue extendedParts(mpfr_srcptr value) {
    // Zero has no exponent that mpfr_get_exp could return, so it leaves here as the default value.
    if (mpfr_zero_p(value)) return {};
    Mpfr scaled(kExtendedBits);
    // MPFR keeps a significand in [1/2, 1), so taking 64 off its exponent gives an integer with
    // the top bit set. The value 1 has MPFR exponent 1 and becomes 2^63 with exponent -63.
    const mpfr_exp_t exponent = mpfr_get_exp(value) - kExtendedBits;
    mpfr_mul_2si(scaled.get(), value, -exponent, MPFR_RNDN);
    return {static_cast<std::uint64_t>(mpfr_get_uj(scaled.get(), MPFR_RNDN)),
            static_cast<int>(exponent)};
}

void setExtended(mpfr_ptr target, ExtendedValue value) {
    mpfr_set_uj(target, value.significand, MPFR_RNDN);
    mpfr_mul_2si(target, target, value.exponent, MPFR_RNDN);
}

// The exponent must lie within -448 to 448; it is shifted by 448 to index the table, so 10^-448 is
// entry 0.
ExtendedValue factor(int exponent) {
    static const auto table = [] {
        std::array<ExtendedValue, 2 * kLargestFactor + 1> powers{};
        for (int i = -kLargestFactor; i <= kLargestFactor; ++i) {
            powers[static_cast<std::size_t>(i + kLargestFactor)] = mpfrNearestPowerOfTen(i);
        }
        return powers;
    }();
    return table[static_cast<std::size_t>(exponent + kLargestFactor)];
}

// Multiplies by 10^k from the lowest octal digit up. The order matters because each product is
// rounded: 346 is 2 + 3 x 8 + 5 x 64, so k = -346 applies 10^-2, 10^-24 and 10^-320 in turn. Three
// digits cover magnitudes up to 511.
void multiplyStepwise(mpfr_ptr product, int k) {
    int magnitude = std::abs(k);
    int weight = 1;
    Mpfr step(kExtendedBits);
    for (int position = 0; position < 3; ++position) {
        const int digit = magnitude % 8;
        magnitude /= 8;
        if (digit != 0) {
            setExtended(step.get(), factor((k < 0 ? -digit : digit) * weight));
            mpfr_mul(product, product, step.get(), MPFR_RNDN);
        }
        weight *= 8;
    }
}

}  // namespace

ExtendedValue mpfrNearestPowerOfTen(int exponent) {
    Mpfr power(kExtendedBits);
    Mpfr ten(kExtendedBits);
    mpfr_set_ui(ten.get(), 10, MPFR_RNDN);
    mpfr_pow_si(power.get(), ten.get(), exponent, MPFR_RNDN);
    return extendedParts(power.get());
}

ModelConversion modelConversion(const DecimalParts& parts) {
    ModelConversion model;
    // Digits that are all zeros, or no digits, give plain zero without a sign, even for a negative
    // text.
    const std::size_t firstSignificant = parts.digits.find_first_not_of('0');
    if (firstSignificant == std::string::npos) {
        model.single = 0.0f;
        return model;
    }
    // Digits after the 18th are cut off, not rounded, and shorter numbers are filled with zeros.
    // The result stays below 10^18, so it fits 64 bits exactly.
    std::string significant = parts.digits.substr(firstSignificant, 18);
    significant.resize(18, '0');
    model.mantissa = std::stoull(significant);
    // Leading zeros move the point. For digits 00125 with one before the point, two zeros go,
    // beforePoint is -1 and k is -19: 125000000000000000 x 10^-19 is 0.0125.
    const int beforePoint = parts.digitsBeforePoint - static_cast<int>(firstSignificant);
    model.k = std::clamp(parts.exponent + beforePoint - 18, -346, 314);

    Mpfr product(kExtendedBits);
    mpfr_set_uj(product.get(), model.mantissa, MPFR_RNDN);
    multiplyStepwise(product.get(), model.k);
    model.extended = extendedParts(product.get());
    // The largest double itself already counts as overflow. The extended product stays filled in,
    // while value remains 0 and single remains empty.
    if (mpfr_cmp_d(product.get(), std::numeric_limits<double>::max()) >= 0) {
        model.overflow = true;
        return model;
    }
    // Both conversions round once, to nearest, with the reduced precision of denormals.
    const double magnitude = mpfr_get_d(product.get(), MPFR_RNDN);
    // 53 bits hold the double exactly, so the single is rounded from the double and not from the
    // 64-bit product; the two ways can differ.
    Mpfr asDouble(53);
    mpfr_set_d(asDouble.get(), magnitude, MPFR_RNDN);
    const float single = mpfr_get_flt(asDouble.get(), MPFR_RNDN);
    // A magnitude that has rounded to 0 drops the minus, so the model does not give -0.
    model.value = parts.negative && magnitude != 0.0 ? -magnitude : magnitude;
    if (std::isfinite(single)) model.single = parts.negative && single != 0.0f ? -single : single;
    return model;
}

}  // namespace mentry::numtext
