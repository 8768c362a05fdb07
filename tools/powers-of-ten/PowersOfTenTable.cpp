// Writes the table of extended powers of ten that the decimal conversion multiplies by: each
// factor is the exact power rounded once, by MPFR, to a 64-bit significand (nearest, ties to
// even). Run once when the table's layout changes; the tests run it with --check to see that the
// header in the tree is what it writes.
//
//   mentry-powers-of-ten > src/numtext/NumberPowersOfTen.h
//   mentry-powers-of-ten --check src/numtext/NumberPowersOfTen.h
#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr mpfr_prec_t kExtendedBits = 64;
constexpr int kPositions = 3;
// |k| is at most 346 = 5 x 64 + 3 x 8 + 2: the sixty-fours digit never passes 5.
constexpr int kLargestDigit[kPositions] = {7, 7, 5};

struct Factor {
    std::uint64_t significand;
    long exponent;  // the weight of the significand's lowest bit
};

Factor nearestPowerOfTen(long power) {
    mpfr_t value;
    mpfr_init2(value, kExtendedBits);
    mpfr_set_ui(value, 10, MPFR_RNDN);
    mpfr_pow_si(value, value, power, MPFR_RNDN);
    mpz_t significand;
    mpz_init(significand);
    const mpfr_exp_t exponent = mpfr_get_z_2exp(significand, value);
    const Factor factor{mpz_get_ui(significand), static_cast<long>(exponent)};
    mpz_clear(significand);
    mpfr_clear(value);
    return factor;
}

std::string hex(std::uint64_t bits) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(bits));
    return text;
}

// One entry per line, the trailing comments aligned the way the tree's formatter aligns them.
void writeTable(std::ostream& out, std::string_view name, int sign) {
    std::vector<std::pair<std::string, long>> entries;
    int weight = 1;
    for (int position = 0; position < kPositions; ++position) {
        for (int digit = 1; digit <= kLargestDigit[position]; ++digit) {
            const long power = static_cast<long>(sign) * digit * weight;
            const Factor factor = nearestPowerOfTen(power);
            entries.emplace_back(
                "{" + hex(factor.significand) + "u, " + std::to_string(factor.exponent) + "},",
                power);
        }
        weight *= 8;
    }
    std::size_t width = 0;
    for (const auto& entry : entries)
        width = std::max(width, entry.first.size());
    out << "inline constexpr std::array<ExtendedValue, kPowerOfTenFactors> " << name << "{{\n";
    for (const auto& [text, power] : entries) {
        out << "    " << text << std::string(width - text.size() + 2, ' ') << "// 10^" << power
            << "\n";
    }
    out << "}};\n";
}

std::string header() {
    std::ostringstream out;
    out << R"(#pragma once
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

)";
    writeTable(out, "kPositivePowersOfTen", 1);
    out << "\n";
    writeTable(out, "kNegativePowersOfTen", -1);
    out << R"(
// The factor for one non-zero octal digit of the scale at one position.
constexpr ExtendedValue powerOfTenFactor(bool negative, int position, int digit) {
    const auto index = static_cast<std::size_t>(position * 7 + digit - 1);
    return negative ? kNegativePowersOfTen[index] : kPositivePowersOfTen[index];
}

}  // namespace mentry::numtext
)";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string table = header();
    if (argc == 1) {
        std::cout << table;
        return 0;
    }
    if (argc == 3 && std::string_view(argv[1]) == "--check") {
        std::ifstream file(argv[2], std::ios::binary);
        std::ostringstream inTree;
        inTree << file.rdbuf();
        if (file && inTree.str() == table) return 0;
        std::cerr << argv[2] << " is not what mentry-powers-of-ten writes; regenerate it\n";
        return 1;
    }
    std::cerr << "usage: mentry-powers-of-ten [--check HEADER]\n";
    return 2;
}
