#include "numtext/NumberExtendedArithmetic.h"

namespace mentry {

namespace {

// x87 control word: bits 8-9 precision (11 = 64-bit significand), bits 10-11 rounding
// (00 = nearest, ties to even).
constexpr unsigned short kPrecisionAndRounding = 0x0F00;
constexpr unsigned short kExtendedToNearest = 0x0300;

unsigned short readControlWord() {
    unsigned short word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

void writeControlWord(unsigned short word) {
    __asm__ volatile("fldcw %0" : : "m"(word));
}

}  // namespace

ExtendedArithmeticScope::ExtendedArithmeticScope() : saved_(readControlWord()) {
    const auto wanted =
        static_cast<unsigned short>((saved_ & ~kPrecisionAndRounding) | kExtendedToNearest);
    if (wanted != saved_) {
        writeControlWord(wanted);
        changed_ = true;
    }
}

ExtendedArithmeticScope::~ExtendedArithmeticScope() {
    if (changed_) writeControlWord(saved_);
}

}  // namespace mentry
