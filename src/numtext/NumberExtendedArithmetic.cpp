#include "numtext/NumberExtendedArithmetic.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>

#include "numtext/NumberPowersOfTen.h"

namespace mentry::numtext {

namespace {

__extension__ using Wide = unsigned __int128;

constexpr int kSignificandBits = 64;
constexpr int kSmallestScale = -346;
constexpr int kLargestScale = 314;

// The double format: 53 significant bits, the lowest bit of a denormal weighs 2^-1074.
constexpr int kDoubleBits = 53;
constexpr int kDoubleSmallestWeight = -1074;
constexpr int kDoubleFraction = kDoubleBits - 1;
constexpr int kDoubleBias = 1023;
constexpr int kDoubleLargestTopWeight = 1023;
// The largest double, 53 one bits, as a 64-bit significand with its top bit at 2^1023.
constexpr std::uint64_t kLargestDoubleSignificand = ~std::uint64_t{0} << (64 - kDoubleBits);

// value >> drop, rounded to nearest with ties to even; drop is 1 to 127.
Wide shiftRounded(Wide value, int drop) {
    const Wide kept = value >> drop;
    const Wide rest = value & ((Wide{1} << drop) - 1);
    const Wide half = Wide{1} << (drop - 1);
    const bool up = rest > half || (rest == half && (kept & 1) != 0);
    return up ? kept + 1 : kept;
}

int topBitWeight(ExtendedValue value) {
    return value.exponent + kSignificandBits - 1;
}

}  // namespace

ExtendedValue extendedFromInteger(std::uint64_t integer) {
    if (integer == 0) return {};
    const int shift = std::countl_zero(integer);
    return {integer << shift, -shift};
}

ExtendedValue multiplyRounded(ExtendedValue left, ExtendedValue right) {
    if (left.significand == 0 || right.significand == 0) return {};
    // Two normalised significands give 127 or 128 bits.
    const Wide product = Wide{left.significand} * right.significand;
    const int drop = (product >> 127) != 0 ? 64 : 63;
    Wide kept = shiftRounded(product, drop);
    int exponent = left.exponent + right.exponent + drop;
    if ((kept >> kSignificandBits) != 0) {  // rounded up to 2^64
        kept >>= 1;
        ++exponent;
    }
    return {static_cast<std::uint64_t>(kept), exponent};
}

bool reachesLargestDouble(ExtendedValue value) {
    if (value.significand == 0) return false;
    const int top = topBitWeight(value);
    if (top != kDoubleLargestTopWeight) return top > kDoubleLargestTopWeight;
    return value.significand >= kLargestDoubleSignificand;
}

double roundToDouble(ExtendedValue value) {
    if (value.significand == 0) return 0.0;
    if (reachesLargestDouble(value)) return std::numeric_limits<double>::infinity();
    // The weight of the result's lowest bit: 53 bits below the top, never under a denormal's.
    int weight = std::max(topBitWeight(value) - kDoubleFraction, kDoubleSmallestWeight);
    const int drop = weight - value.exponent;  // at least 11
    if (drop > kSignificandBits) return 0.0;   // below half the smallest denormal
    auto bits = static_cast<std::uint64_t>(shiftRounded(value.significand, drop));
    if (bits >> kDoubleBits != 0) {  // rounded up to 2^53
        bits >>= 1;
        ++weight;
    }
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << kDoubleFraction) - 1);
    // A denormal keeps the biased exponent 0; a normal value's top bit is implied.
    const bool normal = (bits >> kDoubleFraction) != 0;
    const auto biased =
        normal ? static_cast<std::uint64_t>(weight + kDoubleFraction + kDoubleBias) : 0;
    return std::bit_cast<double>(biased << kDoubleFraction | fraction);
}

ExtendedValue scaleByPowerOfTen(std::uint64_t mantissa, int k) {
    const bool negative = k < 0;
    int octal = std::abs(std::clamp(k, kSmallestScale, kLargestScale));
    ExtendedValue product = extendedFromInteger(mantissa);
    for (int position = 0; position < kPowerOfTenPositions; ++position) {
        const int digit = octal % 8;
        octal /= 8;
        if (digit != 0) {
            product = multiplyRounded(product, powerOfTenFactor(negative, position, digit));
        }
    }
    return product;
}

}  // namespace mentry::numtext
