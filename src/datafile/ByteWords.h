#pragma once
// Eight bytes of a line looked at together, as one word: every line of a large file is split and
// shown, and most of its bytes are printable ASCII between a few commas.
#include <cstdint>

namespace mentry::datafile {

// Which of the eight bytes of `word` are `byte`: the high bit of each such byte set, exactly
// (no carry runs from one byte into the next).
constexpr std::uint64_t bytesIn(std::uint64_t word, char byte) {
    const std::uint64_t repeated = 0x0101010101010101ULL * static_cast<unsigned char>(byte);
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t zeroWhere = word ^ repeated;
    return ~(((zeroWhere & kLow7) + kLow7) | zeroWhere | kLow7);
}

// The high bits of bytes of `word` below a blank or above a tilde: none exactly when there is no
// such byte, though above the lowest such byte others may be marked too.
template <typename Word>
constexpr Word bytesNotPrintable(Word word) {
    constexpr Word kOnes = static_cast<Word>(~Word{0}) / 0xFF;
    constexpr Word kHighBits = kOnes * 0x80;
    const Word below = (word - kOnes * ' ') & ~word & kHighBits;
    const Word above = ((word + kOnes * (0x7F - '~')) | word) & kHighBits;
    return below | above;
}

template <typename Word>
constexpr bool allPrintableAscii(Word word) {
    return bytesNotPrintable(word) == 0;
}

constexpr bool isPrintableAscii(char byte) {
    return byte >= ' ' && byte <= '~';
}

}  // namespace mentry::datafile
