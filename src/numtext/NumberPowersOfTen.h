#pragma once
// The extended-precision factors of the decimal conversion: for each octal digit position of the
// decimal exponent (units, eights, sixty-fours) and each digit 1 to 7, the extended value
// nearest to 10^(digit x 8^position) and to 10^-(digit x 8^position).
#include <array>

namespace mentry {

struct PowerOfTenFactors {
    static constexpr int kPositions = 3;
    static constexpr int kDigits = 8;  // index 0 is unused: a zero digit has no factor
    std::array<std::array<long double, kDigits>, kPositions> positive{};
    std::array<std::array<long double, kDigits>, kPositions> negative{};
};

// Built once, at first use, from exact integer arithmetic.
const PowerOfTenFactors& powerOfTenFactors();

// The extended value nearest to 10^exponent, rounded once from the exact value (ties to even).
long double nearestExtendedPowerOfTen(int exponent);

}  // namespace mentry
