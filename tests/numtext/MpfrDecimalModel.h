#pragma once
// An exact model of the decimal conversion, independent of the one under test: the digits,
// point and exponent of a text give M and k, MPFR at a 64-bit significand forms M x 10^k with
// correctly rounded factors and a rounding after each product, and MPFR rounds the result to
// double and then to single precision.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "numtext/NumberExtendedArithmetic.h"

namespace mentry::numtext {

// A decimal number as it was written: its digits in order without the point.
struct DecimalParts {
    bool negative = false;
    std::string digits;
    int digitsBeforePoint = 0;
    int exponent = 0;  // the exponent field's value, already saturated; 0 without one
};

struct ModelConversion {
    std::uint64_t mantissa = 0;  // M, 0 when the digits are all zeros
    int k = 0;
    ExtendedValue extended;  // M x 10^k with the 64-bit steps
    bool overflow = false;   // reached the largest double
    double value = 0.0;
    std::optional<float> single;  // empty when rounding to single overflows
};

ModelConversion modelConversion(const DecimalParts& parts);

// The extended value nearest to 10^exponent, as MPFR rounds it.
ExtendedValue mpfrNearestPowerOfTen(int exponent);

inline std::ostream& operator<<(std::ostream& out, const ExtendedValue& value) {
    return out << "0x" << std::hex << value.significand << std::dec << " x 2^" << value.exponent;
}

}  // namespace mentry::numtext
