// The products stay 64-bit and round to nearest even when the x87 unit was left set otherwise.
#include <fpu_control.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "numtext/NumberScanning.h"
#include "numtext/TextToNumber.h"

namespace mentry {
namespace {

class ForeignX87Setting {
  public:
    explicit ForeignX87Setting(fpu_control_t precisionAndRounding) {
        _FPU_GETCW(saved_);
        const fpu_control_t changed =
            (saved_ & ~(_FPU_EXTENDED | _FPU_RC_ZERO)) | precisionAndRounding;
        _FPU_SETCW(changed);
    }
    ~ForeignX87Setting() { _FPU_SETCW(saved_); }

  private:
    fpu_control_t saved_ = 0;
};

fpu_control_t currentControlWord() {
    fpu_control_t word = 0;
    _FPU_GETCW(word);
    return word;
}

TEST(ExtendedArithmetic, ProductKeepsSixtyFourBitsUnderDoublePrecisionSetting) {
    const fpu_control_t before = currentControlWord();
    long double product = 0.0L;
    {
        const ForeignX87Setting doublePrecisionTruncating(_FPU_DOUBLE | _FPU_RC_ZERO);
        // 1234567890123456780 needs 61 bits: exact only with the 64-bit significand.
        product = scaleByPowerOfTen(123456789012345678u, 1);
    }
    EXPECT_EQ(product, static_cast<long double>(1234567890123456780u));
    EXPECT_EQ(currentControlWord(), before);
}

TEST(ExtendedArithmetic, RoundingToDoubleIsToNearestUnderTruncatingSetting) {
    double value = 0.0;
    {
        const ForeignX87Setting truncating(_FPU_EXTENDED | _FPU_RC_ZERO);
        // 2^53 + 1.5 needs rounding up to 2^53 + 2; truncation would give 2^53.
        value = std::get<double>(
            textToNumber("9007199254740993.5", 0, FieldKind::Double).value().value);
    }
    EXPECT_EQ(value, 9007199254740994.0);
}

}  // namespace
}  // namespace mentry
