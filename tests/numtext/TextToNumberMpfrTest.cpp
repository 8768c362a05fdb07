// A million generated decimal texts against the exact model, and the factor table against MPFR.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>

#include "numtext/MpfrDecimalModel.h"
#include "numtext/NumberExtendedArithmetic.h"
#include "numtext/NumberPowersOfTen.h"
#include "numtext/NumberReadCase.h"

namespace mentry::numtext {
namespace {

// The table holds factors for the octal digits of a decimal exponent: position p stands for 8^p,
// so position 1 with digit 3 must hold 10^24, and with the negative flag 10^-24. Digit 0 is left
// out because it would be a factor of 1.
TEST(PowersOfTen, FactorsAreTheNearestExtendedValues) {
    int weight = 1;
    for (int position = 0; position < kPowerOfTenPositions; ++position) {
        for (int digit = 1; digit <= kLargestOctalDigit[static_cast<std::size_t>(position)];
             ++digit) {
            EXPECT_EQ(powerOfTenFactor(false, position, digit),
                      mpfrNearestPowerOfTen(digit * weight))
                << "10^" << digit * weight;
            EXPECT_EQ(powerOfTenFactor(true, position, digit),
                      mpfrNearestPowerOfTen(-digit * weight))
                << "10^-" << digit * weight;
        }
        weight *= 8;
    }
}

// The text goes to the scanner and the parts go to the model, so both must describe the same
// number.
struct GeneratedText {
    std::string text;
    DecimalParts parts;
};

// Writes decimal texts the way a user might: sign or not, leading zeros, the point anywhere,
// any exponent letter, and blanks dropped in between.
class DecimalTextGenerator {
  public:
    // A fixed seed gives the same build the same texts on each run, so a failure can be repeated.
    explicit DecimalTextGenerator(std::uint64_t seed) : random_(seed) {}

    // The digits and the point come first, because the exponent is worked out from where they put
    // the first nonzero digit.
    GeneratedText next() {
        DecimalParts parts;
        parts.negative = chance(2);
        const int scale = chooseDigits(parts);
        // The exponent that brings 0.digits to about 10^scale.
        const int leading = static_cast<int>(parts.digits.find_first_not_of('0'));
        // For digits 00123 with four before the point, the text 0012.3 is 0.123 times 10^2. Aiming
        // at scale 10 then gives 10 - (4 - 2) = 8, and 12.3E8 is 0.123 times 10^10.
        parts.exponent = scale - (parts.digitsBeforePoint - leading);
        if (chance(50)) parts.exponent += (chance(2) ? 1 : -1) * uniform(32767, 99999);
        // The text is written with the full exponent; only the copy meant for the model is
        // clamped.
        return {write(parts), saturated(parts)};
    }

  private:
    // Fills digits and point; returns the decimal magnitude to aim at.
    int chooseDigits(DecimalParts& parts) {
        // Two draws in ten go to the limits, three to the special ranges below, and the other five
        // spread over the whole double range.
        const int region = uniform(0, 9);
        if (region <= 1) return thresholdDigits(parts, region == 0);
        const int count = uniform(1, 25);
        for (int i = 0; i < count; ++i)
            parts.digits += digit();
        // The zeros go in before the point is placed, so the point can also fall among them.
        if (chance(8))
            parts.digits.insert(0, std::string(static_cast<std::size_t>(uniform(1, 4)), '0'));
        parts.digitsBeforePoint = chance(4) ? static_cast<int>(parts.digits.size())
                                            : uniform(0, static_cast<int>(parts.digits.size()));
        if (region == 2) return uniform(-324, -306);  // denormals and the underflow to 0
        if (region == 3) return uniform(-8, 10);
        if (region == 4) return uniform(-46, -36);  // single denormals and their underflow
        return uniform(-330, 310);
    }

    // Digits at the single (3.4028235E+38) or the double (1.7976931348623157E+308) limit.
    int thresholdDigits(DecimalParts& parts, bool single) {
        static const char* const kSinglePrefixes[] = {"34028235", "34028236", "340282346638",
                                                      "3402823566", "340282356779733661"};
        static const char* const kDoublePrefixes[] = {"17976931348623157", "17976931348623158",
                                                      "1797693134862315708", "179769313486231571"};
        parts.digits = single ? kSinglePrefixes[uniform(0, 4)] : kDoublePrefixes[uniform(0, 3)];
        // Prefix and tail together stay within 25 digits. The longest prefix has 19, so the upper
        // bound cannot turn negative.
        const int tail = uniform(0, 25 - static_cast<int>(parts.digits.size()));
        for (int i = 0; i < tail; ++i)
            parts.digits += digit();
        parts.digitsBeforePoint = uniform(0, static_cast<int>(parts.digits.size()));
        // The scale counts from 0.digits: 0.34028235 times 10^39 is 3.4028235E+38. Likewise 309
        // stands for E+308.
        return single ? 39 : 309;
    }

    std::string write(const DecimalParts& parts) {
        std::string text = parts.negative ? "-" : (chance(4) ? "+" : "");
        text += parts.digits.substr(0, static_cast<std::size_t>(parts.digitsBeforePoint));
        // The point is required when digits follow it, since 12.5 would otherwise read as 125.
        // After the last digit it is optional and changes nothing.
        if (parts.digitsBeforePoint < static_cast<int>(parts.digits.size()) || chance(8)) {
            text += '.';
        }
        text += parts.digits.substr(static_cast<std::size_t>(parts.digitsBeforePoint));
        if (parts.exponent != 0 || chance(8)) {
            text += "EeDd"[uniform(0, 3)];
            if (parts.exponent < 0) {
                text += '-';
            } else if (chance(2)) {
                text += '+';
            }
            // The sign is already written, so only the magnitude follows; a negative number here
            // would put a second minus into the text.
            text += std::to_string(std::abs(parts.exponent));
        }
        // Both ends count as places for the blank. The parts stay unchanged, since a blank must
        // not alter the value, and even a trailing one must be consumed by the scan.
        if (chance(10)) {
            text.insert(static_cast<std::size_t>(uniform(0, static_cast<int>(text.size()))),
                        std::string(1, " \t\n\r"[uniform(0, 3)]));
        }
        return text;
    }

    // With at most 29 digits, a nonzero number at exponent 32767 or -32767 is already far outside
    // the double range, so clamping cannot change the expected result.
    static DecimalParts saturated(DecimalParts parts) {
        parts.exponent = std::clamp(parts.exponent, -32767, 32767);
        return parts;
    }

    // Plain modulo draws: their tiny bias does not matter here, and they keep a million cases
    // quick in unoptimised and sanitizer builds.
    char digit() {
        // One draw serves many digits. The last remaining digit is thrown away: a pool of 123
        // gives 3, then 2, then a new draw. The initial 0 forces a draw on the first call.
        if (digitPool_ < 10) digitPool_ = random_();
        const auto next = static_cast<char>('0' + digitPool_ % 10);
        digitPool_ /= 10;
        return next;
    }
    bool chance(int oneIn) { return uniform(1, oneIn) == 1; }
    // Both bounds are included, and high must not be below low: high = low - 1 would divide by
    // zero.
    int uniform(int low, int high) {
        return low + static_cast<int>(random_() % static_cast<std::uint64_t>(high - low + 1));
    }

    std::mt19937_64 random_;
    std::uint64_t digitPool_ = 0;
};

// Comparing bits tells -0.0 from 0.0, which == would not. Singles widen to double exactly, so they
// can be compared here too. An empty string means agreement.
std::string bitsDiffer(double got, double want) {
    if (std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(want)) return "";
    return "got " + std::to_string(got) + " want " + std::to_string(want);
}

// The scan gives the double value and the overflow flag; the single comes from a full reading.
std::string difference(const std::string& text, const ModelConversion& model) {
    const NumberScan scan = scanNumber(text, 0).value();
    if (scan.end != text.size()) return "end " + std::to_string(scan.end);
    if (scan.overflow != model.overflow) return "overflow " + std::to_string(scan.overflow);
    if (!model.overflow) {
        const std::string problem = bitsDiffer(scan.value, model.value);
        if (!problem.empty()) return "double " + problem;
    }
    const NumberOutcome single = readNumber(text, FieldKind::Single);
    // No single in the model means the number is too large for one, as 1E39 is although it fits a
    // double.
    if (!model.single)
        return single.error == NumberError::Overflow ? "" : "expected single Overflow";
    if (single.error) return "unexpected error " + std::to_string(static_cast<int>(*single.error));
    return bitsDiffer(std::get<float>(*single.value), *model.single);
}

TEST(TextToNumberMpfr, MillionDecimalTextsAgreeWithTheExactModel) {
    DecimalTextGenerator generator(0x5EED2025);
    int failures = 0;
    for (int i = 0; i < 1000000 && failures < 20; ++i) {
        const GeneratedText generated = generator.next();
        const ModelConversion model = modelConversion(generated.parts);
        std::string problem;
        // The extended product is compared first, so a wrong product is told apart from a wrong
        // rounding or scan. A zero mantissa has no product to compare and goes straight to the
        // full comparison.
        if (model.mantissa != 0 && scaleByPowerOfTen(model.mantissa, model.k) != model.extended) {
            problem = "extended product differs";
        } else {
            problem = difference(generated.text, model);
        }
        if (!problem.empty()) {
            ++failures;
            ADD_FAILURE() << "'" << generated.text << "': " << problem;
        }
    }
}

}  // namespace
}  // namespace mentry::numtext
