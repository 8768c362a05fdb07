#pragma once
// The pieces of reading a number: a cursor over the answer line and the two number forms.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "numtext/TextToNumber.h"

namespace mentry::numtext {

// Reads bytes of the answer line, never further than the scan's window from where it started.
class ByteCursor {
  public:
    static constexpr std::size_t kWindow = 255;
    static constexpr int kEnd = -1;

    ByteCursor(std::string_view line, std::size_t start);

    int peek() const;  // the byte at the cursor, or kEnd
    void advance() { ++position_; }
    std::size_t position() const { return position_; }

    // Passes over the blanks that may stand anywhere inside a decimal number.
    void skipDecimalBlanks();

  private:
    std::string_view line_;
    std::size_t position_;
};

// A decimal number from the cursor on: fills value, integer, isReal and overflow.
NumberScan scanDecimal(ByteCursor& cursor);
// A hexadecimal or octal form, the cursor on its "&": fills value, integer and isReal; Overflow
// when the digits pass 32 bits.
NumberResult<NumberScan> scanHexOrOctal(ByteCursor& cursor);

inline bool isDecimalDigit(int byte) {
    return byte >= '0' && byte <= '9';
}
inline int upperCase(int byte) {
    return byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte;
}

}  // namespace mentry::numtext
