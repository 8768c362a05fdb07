// The extended products and the rounding to double at their edges, and the promise that no
// floating-point mode of the caller changes a converted number.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cstdint>
#include <limits>

#include "numtext/MpfrDecimalModel.h"
#include "numtext/NumberExtendedArithmetic.h"
#include "numtext/TextToNumber.h"

namespace mentry::numtext {
namespace {

struct ProductCase {
    ExtendedValue left, right, product;
};

TEST(ExtendedArithmetic, ProductsRoundToSixtyFourBitsNearestEven) {
    const ProductCase cases[] = {
        // 3 x 2^62 x (2^63 + 1): the dropped half ties, the odd kept bits go up to even.
        {{0xC000000000000000u, 0}, {0x8000000000000001u, 0}, {0xC000000000000002u, 63}},
        // ... and with 2^63 + 3 the kept bits are even already and stay.
        {{0xC000000000000000u, 0}, {0x8000000000000003u, 0}, {0xC000000000000004u, 63}},
        // 2^127 - 2 rounds up out of 64 bits, to 2^127.
        {{0x8000000000000001u, 0}, {0xFFFFFFFFFFFFFFFEu, 0}, {0x8000000000000000u, 64}},
        // 10^18 x 10 fits 64 bits: exact.
        {extendedFromInteger(1000000000000000000u),
         {0xA000000000000000u, -60},
         extendedFromInteger(10000000000000000000u)},
        {extendedFromInteger(0), {0xA000000000000000u, -60}, {}},
    };
    for (const ProductCase& c : cases) {
        EXPECT_EQ(multiplyRounded(c.left, c.right), c.product) << c.left << " x " << c.right;
        EXPECT_EQ(multiplyRounded(c.right, c.left), c.product) << c.right << " x " << c.left;
    }
}

struct DoubleCase {
    ExtendedValue value;
    std::uint64_t bits;
};

TEST(ExtendedArithmetic, RoundingToDoubleIsNearestEvenDownToTheDenormals) {
    const DoubleCase cases[] = {
        {{0x8000000000000400u, -63}, 0x3FF0000000000000u},    // 1 + 2^-53: tie, stays 1
        {{0x8000000000000C00u, -63}, 0x3FF0000000000002u},    // 1 + 3 x 2^-53: tie, up to even
        {{0xFFFFFFFFFFFFFC00u, -63}, 0x4000000000000000u},    // 2 - 2^-53: carries to 2
        {{0xFFFFFFFFFFFFF7FFu, 960}, 0x7FEFFFFFFFFFFFFFu},    // just below the largest double
        {{0x8000000000000000u, -1137}, 0x0000000000000001u},  // 2^-1074, the smallest denormal
        {{0xC000000000000000u, -1137}, 0x0000000000000002u},  // 1.5 x 2^-1074: tie, to even
        {{0x8000000000000000u, -1138}, 0x0000000000000000u},  // 2^-1075: tie, down to 0
        {{0x8000000000000001u, -1138}, 0x0000000000000001u},  // above half: the smallest
        {{0x8000000000000000u, -1200}, 0x0000000000000000u},  // far below: 0
        // (2^53 - 1) x 2^-1075: the largest denormal's half-way point carries into the normals.
        {{0xFFFFFFFFFFFFF800u, -1086}, 0x0010000000000000u},
        {{0x8000000000000000u, -1085}, 0x0010000000000000u},  // 2^-1022, the smallest normal
    };
    for (const DoubleCase& c : cases) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(roundToDouble(c.value)), c.bits) << c.value;
        EXPECT_FALSE(reachesLargestDouble(c.value)) << c.value;
    }
    EXPECT_TRUE(reachesLargestDouble({0xFFFFFFFFFFFFF800u, 960}));  // the largest double itself
    EXPECT_TRUE(reachesLargestDouble({0x8000000000000000u, 961}));  // 2^1024
    EXPECT_EQ(roundToDouble({0xFFFFFFFFFFFFF800u, 960}), std::numeric_limits<double>::infinity());
}

// Sets a rounding mode for one scope and puts the caller's back.
class RoundingMode {
  public:
    explicit RoundingMode(int mode) : saved_(std::fegetround()) { std::fesetround(mode); }
    ~RoundingMode() { std::fesetround(saved_); }
    RoundingMode(const RoundingMode&) = delete;
    RoundingMode& operator=(const RoundingMode&) = delete;

  private:
    int saved_;
};

double readDouble(const char* text) {
    return std::get<double>(textToNumber(text, 0, FieldKind::Double).value().value);
}

TEST(ExtendedArithmetic, NoRoundingModeOfTheCallerChangesTheResult) {
    for (const int mode : {FE_TOWARDZERO, FE_UPWARD, FE_DOWNWARD}) {
        const RoundingMode foreign(mode);
        // 1234567890123456780 needs 61 bits: exact only with the 64-bit significand.
        EXPECT_EQ(scaleByPowerOfTen(123456789012345678u, 1),
                  extendedFromInteger(1234567890123456780u));
        // 2^53 + 1.5 rounds up to 2^53 + 2; truncation would give 2^53.
        EXPECT_EQ(readDouble("9007199254740993.5"), 9007199254740994.0);
        EXPECT_EQ(readDouble("0.1"), 0.1);
        EXPECT_EQ(readDouble("-0.1"), -0.1);
        EXPECT_EQ(readDouble("4.9406564584124654E-324"), std::numeric_limits<double>::denorm_min());
        EXPECT_EQ(std::fegetround(), mode);
    }
}

}  // namespace
}  // namespace mentry::numtext
