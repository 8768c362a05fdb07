#pragma once
// The one display state: mode, geometry, text window, colours, key-label flag, cursor and cells.
// Pure data; the text screen and console output change it, a renderer shows it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mentry::console {

struct Cell {
    std::uint8_t character = 0x20;
    std::uint8_t attribute = 0x07;
    bool operator==(const Cell&) const = default;
};

enum class CursorShape { Underline, LowerHalf };

// Column 81 means the row is full: the next printable byte starts a new row.
struct ConsoleCursor {
    int row = 1;
    int column = 1;
    bool visible = false;
    CursorShape shape = CursorShape::Underline;
    bool operator==(const ConsoleCursor&) const = default;
};

struct ScreenState {
    int modeNumber = 0;
    int columns = 80;
    int rows = 25;
    int windowTop = 1;
    int windowBottom = 24;
    int outputWidth = 80;
    int foreground = 7;
    int background = 0;
    int border = 0;
    std::uint8_t attribute = 0x07;
    bool keyLabelsOn = false;
    ConsoleCursor cursor;
    std::vector<Cell> cells = std::vector<Cell>(std::size_t{80} * 25);
    // Counts every scroll of the text window, so a renderer can scroll the terminal instead of
    // repainting the rows.
    std::uint64_t windowScrolls = 0;

    Cell& cell(int row, int column) {
        return cells[static_cast<std::size_t>((row - 1) * columns + (column - 1))];
    }
    const Cell& cell(int row, int column) const {
        return cells[static_cast<std::size_t>((row - 1) * columns + (column - 1))];
    }
    bool operator==(const ScreenState&) const = default;
};

// The attribute byte: blink in bit 7, background modulo 8 in bits 6-4, foreground in bits 3-0.
inline constexpr std::uint8_t composeAttribute(int foreground, int background) {
    return static_cast<std::uint8_t>((foreground >= 16 ? 0x80 : 0) | ((background % 8) << 4) |
                                     (foreground % 16));
}

}  // namespace mentry::console
