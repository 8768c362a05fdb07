#pragma once
// A table cell's bytes written into room already made in a row: copied as they are, or code page
// 437 bytes each as its glyph, and the blanks between cells. They run for every cell of every
// row, a dozen cells on each of a million rows, so they copy a few bytes in place rather than
// through a call, and may write a few bytes past the end they return (see kCellSpare).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "charset/GlyphTable.h"
#include "datafile/ByteWords.h"

namespace mentry::listing {

// How far past its end a cell's writing may reach: the room of a row holds this much more.
inline constexpr std::size_t kCellSpare = 16;

// `count` bytes to `to`: two copies of a fixed size that overlap cover every length up to twice
// theirs, without reading past the bytes.
inline void copyBytes(char* to, const char* from, std::size_t count) {
    if (count >= 8 && count <= 16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + count - 8, from + count - 8, 8);
    } else if (count >= 4 && count < 8) {
        std::memcpy(to, from, 4);
        std::memcpy(to + count - 4, from + count - 4, 4);
    } else if (count > 16) {
        std::memcpy(to, from, count);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            to[i] = from[i];
    }
}

// `count` blanks at `to`, in chunks that may reach kCellSpare - 1 bytes past them; their end.
inline char* writeBlanks(char* to, std::size_t count) {
    constexpr char kChunk[kCellSpare] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                         ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    for (std::size_t at = 0; at < count; at += kCellSpare)
        std::memcpy(to + at, kChunk, kCellSpare);
    return to + count;
}

// Printable ASCII bytes copied as they are, when all of `bytes` are such: false, with nothing
// known to be written, when one is not. Eight bytes are looked at together, and for a cell
// shorter than that its first and last bytes overlapping.
inline bool copyPrintableAscii(char* to, std::string_view bytes) {
    using datafile::allPrintableAscii, datafile::isPrintableAscii;
    const char* from = bytes.data();
    const std::size_t count = bytes.size();
    if (count >= 8) {
        std::uint64_t word;
        for (std::size_t at = 0; at + 8 < count; at += 8) {
            std::memcpy(&word, from + at, 8);
            if (!allPrintableAscii(word)) return false;
            std::memcpy(to + at, &word, 8);
        }
        std::memcpy(&word, from + count - 8, 8);
        if (!allPrintableAscii(word)) return false;
        std::memcpy(to + count - 8, &word, 8);
        return true;
    }
    if (count >= 4) {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        std::memcpy(&first, from, 4);
        std::memcpy(&last, from + count - 4, 4);
        if (!allPrintableAscii(first) || !allPrintableAscii(last)) return false;
        std::memcpy(to, &first, 4);
        std::memcpy(to + count - 4, &last, 4);
        return true;
    }
    if (count == 0) return true;
    // One to three bytes: the first, the middle and the last are all of them.
    const char first = from[0];
    const char middle = from[count / 2];
    const char last = from[count - 1];
    if (!isPrintableAscii(first) || !isPrintableAscii(middle) || !isPrintableAscii(last))
        return false;
    to[0] = first;
    to[count / 2] = middle;
    to[count - 1] = last;
    return true;
}

// Each byte of `bytes` as its glyph at `to`; their end. Where the printable ASCII bytes are their
// own glyphs (`printableIsItself`), a cell of nothing else is copied whole.
inline char* writeGlyphs(char* to, std::string_view bytes, const charset::GlyphTable& glyphs,
                         bool printableIsItself) {
    if (printableIsItself && copyPrintableAscii(to, bytes)) return to + bytes.size();
    for (const char byte : bytes) {
        const charset::Glyph& glyph = glyphs[static_cast<std::uint8_t>(byte)];
        std::memcpy(to, glyph.bytes.data(), charset::Glyph::kMaxBytes);
        to += glyph.length;
    }
    return to;
}

}  // namespace mentry::listing
