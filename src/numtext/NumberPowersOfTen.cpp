/*
 * Computes powers of ten and their reciprocals with whole-number arithmetic and rounds each one
 * once, to 64 significant bits. A power is built exactly, then its leading bits are read off
 * directly or, for a negative exponent, produced by long division. Both ways end in the same
 * truncated form, which one shared step rounds. The table of factors is filled from these results
 * on first use and kept.
 */
#include "numtext/NumberPowersOfTen.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace mentry {

namespace {

// Just enough unsigned big-integer arithmetic to round powers of ten and their reciprocals to
// 64 significant bits exactly. Limbs are 32 bits, least significant first.
class ExactInteger {
  public:
    explicit ExactInteger(std::uint32_t value) : limbs_{value} {}

    void multiplyBy(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            // Cannot overflow: (2^32 - 1)^2 plus a carry below 2^32 still fits in 64 bits.
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    }

    void doubleIt() { multiplyBy(2); }

    // Requires *this >= other.
    void subtract(const ExactInteger& other) {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            std::int64_t difference = std::int64_t{limbs_[i]} - borrow;
            if (i < other.limbs_.size()) difference -= other.limbs_[i];
            borrow = difference < 0 ? 1 : 0;
            // A negative difference borrows 2^32 from the next limb, so the stored limb is again
            // in 0 to 2^32 - 1.
            limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
        }
        // isAtLeast compares limb counts first and bitLength reads the top limb, so leading zero
        // limbs must go.
        trim();
    }

    bool isAtLeast(const ExactInteger& other) const {
        if (limbs_.size() != other.limbs_.size()) return limbs_.size() > other.limbs_.size();
        for (std::size_t i = limbs_.size(); i-- > 0;) {
            if (limbs_[i] != other.limbs_[i]) return limbs_[i] > other.limbs_[i];
        }
        return true;
    }

    bool isZero() const { return limbs_.size() == 1 && limbs_[0] == 0; }

    int bitLength() const {
        const std::uint32_t top = limbs_.back();
        int bits = static_cast<int>(limbs_.size() - 1) * 32;
        for (std::uint32_t rest = top; rest != 0; rest >>= 1)
            ++bits;
        return bits;
    }

    bool bit(int index) const {
        // Positions below bit 0 read as zero, which pads values shorter than 64 bits.
        if (index < 0) return false;
        const auto limb = static_cast<std::size_t>(index / 32);
        return limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1u) != 0;
    }

    bool anyBitBelow(int index) const {
        for (int i = 0; i < index; ++i) {
            if (bit(i)) return true;
        }
        return false;
    }

  private:
    void trim() {
        while (limbs_.size() > 1 && limbs_.back() == 0)
            limbs_.pop_back();
    }

    std::vector<std::uint32_t> limbs_;
};

// Takes an exponent of 0 or more; 0 gives 1.
ExactInteger powerOfTen(int exponent) {
    ExactInteger value(1);
    for (int i = 0; i < exponent; ++i)
        value.multiplyBy(10);
    return value;
}

// A 64-bit significand with the bit after it and whether anything below is non-zero.
struct TruncatedBits {
    std::uint64_t significand = 0;
    int binaryExponent = 0;  // value = significand x 2^binaryExponent (before rounding)
    bool roundBit = false;
    bool sticky = false;
};

long double roundToExtended(TruncatedBits bits) {
    // A tie, round bit set with nothing below, goes up only from an odd significand. 1/10
    // truncates to 0xCCCCCCCCCCCCCCCC with both flags set and so ends in D.
    if (bits.roundBit && (bits.sticky || (bits.significand & 1u) != 0)) {
        ++bits.significand;
        if (bits.significand == 0) {  // carried out of 64 bits: 2^64 = 2^63 x 2
            bits.significand = std::uint64_t{1} << 63;
            ++bits.binaryExponent;
        }
    }
    // Exact where long double holds 64 significant bits; ldexp then changes only the exponent.
    return std::ldexp(static_cast<long double>(bits.significand), bits.binaryExponent);
}

TruncatedBits leadingBitsOf(const ExactInteger& value) {
    TruncatedBits bits;
    const int length = value.bitLength();
    // For 10, four bits long, this is -60: the significand becomes 0xA000000000000000 and nothing
    // is left to round.
    const int lowest = length - 64;  // index of the significand's lowest bit, may be negative
    for (int i = 63; i >= 0; --i) {
        bits.significand = bits.significand << 1 | (value.bit(lowest + i) ? 1u : 0u);
    }
    bits.binaryExponent = lowest;
    if (lowest > 0) {
        bits.roundBit = value.bit(lowest - 1);
        bits.sticky = value.anyBitBelow(lowest - 1);
    }
    return bits;
}

// Binary long division of 1 by the divisor, one quotient bit at a time.
TruncatedBits leadingBitsOfReciprocal(const ExactInteger& divisor) {
    ExactInteger remainder(1);
    int shifts = 0;
    // Scales the remainder until the first quotient bit is sure to be 1, which normalises the
    // significand. For 10 it goes 1, 2, 4, 8, 16: four shifts, so the binary exponent is -67.
    while (!remainder.isAtLeast(divisor)) {
        remainder.doubleIt();
        ++shifts;
    }
    TruncatedBits bits;
    auto nextBit = [&] {
        const bool one = remainder.isAtLeast(divisor);
        // The remainder stays below twice the divisor, so one subtraction is enough for each bit.
        if (one) remainder.subtract(divisor);
        remainder.doubleIt();
        return one;
    };
    for (int i = 0; i < 64; ++i)
        bits.significand = bits.significand << 1 | (nextBit() ? 1u : 0u);
    bits.binaryExponent = -shifts - 63;
    bits.roundBit = nextBit();
    // Whatever remains after the round bit stands for all later quotient bits.
    bits.sticky = !remainder.isZero();
    return bits;
}

PowerOfTenFactors buildFactors() {
    PowerOfTenFactors factors;
    int step = 1;
    for (int position = 0; position < PowerOfTenFactors::kPositions; ++position) {
        for (int digit = 1; digit < PowerOfTenFactors::kDigits; ++digit) {
            // With step 8, digit 3 gives 10^24 here and 10^-24 below.
            factors.positive[position][digit] = nearestExtendedPowerOfTen(digit * step);
            factors.negative[position][digit] = nearestExtendedPowerOfTen(-digit * step);
        }
        step *= 8;
    }
    return factors;
}

}  // namespace

long double nearestExtendedPowerOfTen(int exponent) {
    const ExactInteger power = powerOfTen(std::abs(exponent));
    return roundToExtended(exponent >= 0 ? leadingBitsOf(power) : leadingBitsOfReciprocal(power));
}

const PowerOfTenFactors& powerOfTenFactors() {
    // Built once, on the first call; later calls return the same table.
    static const PowerOfTenFactors factors = buildFactors();
    return factors;
}

}  // namespace mentry
