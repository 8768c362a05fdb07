#pragma once
// The decimal conversion's products are formed in the 80-bit extended format: a 64-bit
// significand, every step rounded to nearest with ties to even.
#include <limits>

namespace mentry {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the decimal conversion needs long double to be the 80-bit extended format");

// Holds the x87 unit at a 64-bit significand and round-to-nearest while it lives, whatever
// precision or rounding a library may have left behind, and restores the previous setting.
class ExtendedArithmeticScope {
  public:
    ExtendedArithmeticScope();
    ~ExtendedArithmeticScope();
    ExtendedArithmeticScope(const ExtendedArithmeticScope&) = delete;
    ExtendedArithmeticScope& operator=(const ExtendedArithmeticScope&) = delete;

  private:
    unsigned short saved_ = 0;
    bool changed_ = false;
};

}  // namespace mentry
