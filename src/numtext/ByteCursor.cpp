/*
 * Bounded byte reading for the number scanners, which peek and then advance.
 */
#include <algorithm>

#include "numtext/NumberScan.h"

namespace mentry::numtext {

// Positions count from the line's beginning, so start 10 reads at most bytes 10 to 264.
ByteCursor::ByteCursor(std::string_view line, std::size_t start)
    : line_(line.substr(0, std::min(line.size(), start) + kWindow)), position_(start) {}

int ByteCursor::peek() const {
    // Without the cast, byte 0xFF could equal kEnd where char is signed.
    return position_ < line_.size() ? static_cast<unsigned char>(line_[position_]) : kEnd;
}

void ByteCursor::skipDecimalBlanks() {
    for (int byte = peek(); byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
         byte = peek()) {
        advance();
    }
}

}  // namespace mentry::numtext
