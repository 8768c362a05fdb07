#pragma once
// The decimal conversion's products are formed in an extended format of its own: a 64-bit
// significand with a binary exponent, every product rounded back to 64 bits to nearest with ties
// to even. Integer arithmetic only, so every machine gives the same bits and no floating-point
// mode can change them.
#include <cstdint>

namespace mentry::numtext {

// significand x 2^exponent; a non-zero significand has its top bit set.
struct ExtendedValue {
    std::uint64_t significand = 0;
    int exponent = 0;  // the weight of the significand's lowest bit

    constexpr bool operator==(const ExtendedValue&) const = default;
};

// Exact: every 64-bit integer fits the significand.
ExtendedValue extendedFromInteger(std::uint64_t integer);

// The product rounded to 64 significant bits, to nearest with ties to even.
ExtendedValue multiplyRounded(ExtendedValue left, ExtendedValue right);

// The magnitude is the largest double (about 1.7976931348623157E+308) or more.
bool reachesLargestDouble(ExtendedValue value);

// Rounded once to double, to nearest with ties to even; below the normal range with the fewer
// bits of a denormal, down to 0. Values that reach the largest double give infinity.
double roundToDouble(ExtendedValue value);

// M x 10^k with the extended factors, k limited to -346..314, the way the decimal conversion
// forms it: one rounded product per non-zero octal digit of |k|, units first.
ExtendedValue scaleByPowerOfTen(std::uint64_t mantissa, int k);

}  // namespace mentry::numtext
