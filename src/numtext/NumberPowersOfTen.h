#pragma once
// Written by tools/powers-of-ten (mentry-powers-of-ten); do not edit by hand.
//
// The extended factors of the decimal conversion: for each octal digit position of the decimal
// exponent (units, eights, sixty-fours) and each non-zero digit, the exact power of ten
// 10^(digit x 8^position) and its reciprocal, each rounded once to a 64-bit significand, to
// nearest with ties to even.
#include <array>
#include <cstddef>

#include "numtext/NumberExtendedArithmetic.h"

namespace mentry::numtext {

inline constexpr int kPowerOfTenPositions = 3;
// The sixty-fours digit stops at 5: the decimal scale is limited to -346..314.
inline constexpr std::array<int, kPowerOfTenPositions> kLargestOctalDigit{7, 7, 5};
inline constexpr std::size_t kPowerOfTenFactors = 19;

inline constexpr std::array<ExtendedValue, kPowerOfTenFactors> kPositivePowersOfTen{{
    {0xA000000000000000u, -60},   // 10^1
    {0xC800000000000000u, -57},   // 10^2
    {0xFA00000000000000u, -54},   // 10^3
    {0x9C40000000000000u, -50},   // 10^4
    {0xC350000000000000u, -47},   // 10^5
    {0xF424000000000000u, -44},   // 10^6
    {0x9896800000000000u, -40},   // 10^7
    {0xBEBC200000000000u, -37},   // 10^8
    {0x8E1BC9BF04000000u, -10},   // 10^16
    {0xD3C21BCECCEDA100u, 16},    // 10^24
    {0x9DC5ADA82B70B59Eu, 43},    // 10^32
    {0xEB194F8E1AE525FDu, 69},    // 10^40
    {0xAF298D050E4395D7u, 96},    // 10^48
    {0x82818F1281ED44A0u, 123},   // 10^56
    {0xC2781F49FFCFA6D5u, 149},   // 10^64
    {0x93BA47C980E98CE0u, 362},   // 10^128
    {0xE070F78D3927556Bu, 574},   // 10^192
    {0xAA7EEBFB9DF9DE8Eu, 787},   // 10^256
    {0x81842F29F2CCE376u, 1000},  // 10^320
}};

inline constexpr std::array<ExtendedValue, kPowerOfTenFactors> kNegativePowersOfTen{{
    {0xCCCCCCCCCCCCCCCDu, -67},    // 10^-1
    {0xA3D70A3D70A3D70Au, -70},    // 10^-2
    {0x83126E978D4FDF3Bu, -73},    // 10^-3
    {0xD1B71758E219652Cu, -77},    // 10^-4
    {0xA7C5AC471B478423u, -80},    // 10^-5
    {0x8637BD05AF6C69B6u, -83},    // 10^-6
    {0xD6BF94D5E57A42BCu, -87},    // 10^-7
    {0xABCC77118461CEFDu, -90},    // 10^-8
    {0xE69594BEC44DE15Bu, -117},   // 10^-16
    {0x9ABE14CD44753B53u, -143},   // 10^-24
    {0xCFB11EAD453994BAu, -170},   // 10^-32
    {0x8B61313BBABCE2C6u, -196},   // 10^-40
    {0xBB127C53B17EC159u, -223},   // 10^-48
    {0xFB158592BE068D2Fu, -250},   // 10^-56
    {0xA87FEA27A539E9A5u, -276},   // 10^-64
    {0xDDD0467C64BCE4A1u, -489},   // 10^-128
    {0x91FF83775423CC06u, -701},   // 10^-192
    {0xC0314325637A193Au, -914},   // 10^-256
    {0xFD00B897478238D1u, -1127},  // 10^-320
}};

// The factor for one non-zero octal digit of the scale at one position.
constexpr ExtendedValue powerOfTenFactor(bool negative, int position, int digit) {
    const auto index = static_cast<std::size_t>(position * 7 + digit - 1);
    return negative ? kNegativePowersOfTen[index] : kPositivePowersOfTen[index];
}

}  // namespace mentry::numtext
