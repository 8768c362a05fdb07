#pragma once
// A byte as test names and messages show it: 0x1C.
#include <cstdint>
#include <ostream>

namespace mentry::test {

struct HexByte {
    std::uint8_t byte;
    friend std::ostream& operator<<(std::ostream& out, HexByte hex) {
        constexpr const char* kDigits = "0123456789ABCDEF";
        return out << "0x" << kDigits[hex.byte >> 4] << kDigits[hex.byte & 0x0F];
    }
};

}  // namespace mentry::test
