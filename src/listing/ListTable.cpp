#include "listing/ListTable.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "keyboard/KeyNames.h"
#include "numtext/TextToNumber.h"

namespace mentry {
namespace {

constexpr std::size_t kColumns = kMonsterFields + 1;  // the line number first
constexpr int kShortestName = 4;
constexpr std::size_t kNameColumn = 1;
constexpr std::size_t kInflectedColumn = 2;

constexpr std::array<std::string_view, kColumns> kHeadings = {
    "Line",  "Name",  "Inflected", "Map",   "Col",   "HPmax",
    "HPmin", "ARmax", "ARmin",     "DMmax", "DMmin", "Acc",
};

// One cell's worth of terminal bytes, or a colour change that takes no cell.
struct Piece {
    std::string bytes;
    int cells;
};
using Cell = std::vector<Piece>;

int cellsOf(const Cell& cell) {
    int cells = 0;
    for (const Piece& piece : cell)
        cells += piece.cells;
    return cells;
}

Cell asciiCell(std::string_view text) {
    Cell cell;
    for (char c : text)
        cell.push_back({std::string(1, c), 1});
    return cell;
}

Cell glyphCell(std::string_view bytes, const host::GlyphTable& glyphs) {
    Cell cell;
    for (char byte : bytes)
        cell.push_back({std::string(glyphs[static_cast<std::uint8_t>(byte)].view()), 1});
    return cell;
}

std::string hexByte(std::uint8_t byte) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 0x0F];
}

// A key code by its key name; a single byte, control bytes too, by its glyph.
Cell mapCell(const std::string& map, const host::GlyphTable& glyphs) {
    if (map.size() != 2 || map[0] != '\0') return glyphCell(map, glyphs);
    const auto scanCode = static_cast<std::uint8_t>(map[1]);
    if (const auto name = host::extendedKeyName(scanCode)) return asciiCell(*name);
    return asciiCell("0x00 " + hexByte(scanCode));
}

// The PC colour 1-15 that the colour field names, as the dialogue's palette shows it.
std::optional<int> pcColour(const MonsterLine& line) {
    if (line.fields.size() <= kColourField) return std::nullopt;
    const auto value = numberFieldValue(line.fields[kColourField]);
    if (!value) return std::nullopt;
    const double colour = roundHalfToEven(*value);
    if (!(colour >= 1 && colour <= 15)) return std::nullopt;
    return static_cast<int>(colour);
}

void paint(Cell& cell, int colour, host::ColourForm form) {
    const auto attribute = static_cast<std::uint8_t>(colour);  // black background, no blink
    cell.insert(cell.begin(), Piece{host::sgrChange(std::nullopt, attribute, form), 0});
    cell.push_back({"\x1b[0m", 0});
}

std::array<Cell, kColumns> rowOf(const MonsterLine& line, const TableStyle& style) {
    std::array<Cell, kColumns> row;
    row[0] = asciiCell(std::to_string(line.number));
    for (std::size_t i = 0; i < line.fields.size(); ++i) {
        row[i + 1] = i == kMapField ? mapCell(line.fields[i], style.glyphs)
                                    : glyphCell(line.fields[i], style.glyphs);
    }
    const auto colour = pcColour(line);
    if (style.colours && colour && !row[kMapField + 1].empty())
        paint(row[kMapField + 1], *colour, *style.colours);
    return row;
}

bool alignsRight(std::size_t column) {
    return column == 0 || column > kColourField;
}

// The blanks before a column: two between the texts, one between the numbers, which their right
// alignment keeps apart.
int gapBefore(std::size_t column) {
    if (column == 0) return 0;
    return column > kColourField + 1 ? 1 : 2;
}

// A name longer than `width` keeps its first cells and ends with the ellipsis.
Cell cut(const Cell& cell, int width, const std::string& ellipsis) {
    if (cellsOf(cell) <= width) return cell;
    Cell kept;
    int cells = 0;
    for (const Piece& piece : cell) {
        if (cells + piece.cells > width - 1) break;
        kept.push_back(piece);
        cells += piece.cells;
    }
    kept.push_back({ellipsis, 1});
    return kept;
}

// Narrows the two name columns, the wider first, until the rows fit or both are at their least.
void fitNames(std::array<int, kColumns>& widths, int available) {
    int total = 0;
    for (std::size_t column = 0; column < kColumns; ++column)
        total += gapBefore(column) + widths[column];
    while (total > available) {
        int& name = widths[kNameColumn];
        int& inflected = widths[kInflectedColumn];
        int& wider = name >= inflected ? name : inflected;
        if (wider <= kShortestName) return;
        --wider;
        --total;
    }
}

std::string renderRow(const std::array<Cell, kColumns>& row,
                      const std::array<int, kColumns>& widths, const TableStyle& style) {
    Cell line;
    for (std::size_t column = 0; column < kColumns; ++column) {
        const Cell cell = column == kNameColumn || column == kInflectedColumn
                              ? cut(row[column], widths[column], style.ellipsis)
                              : row[column];
        const int padding = widths[column] - cellsOf(cell);
        line.insert(line.end(), gapBefore(column), Piece{" ", 1});
        if (alignsRight(column)) line.insert(line.end(), padding, Piece{" ", 1});
        line.insert(line.end(), cell.begin(), cell.end());
        if (!alignsRight(column)) line.insert(line.end(), padding, Piece{" ", 1});
    }
    while (!line.empty() && line.back().bytes == " ")
        line.pop_back();
    // A row never wraps: on a terminal too narrow for it, it stops at the last column.
    std::string text;
    int cells = 0;
    bool painted = false;
    for (const Piece& piece : line) {
        if (style.width && cells + piece.cells > *style.width) break;
        text += piece.bytes;
        cells += piece.cells;
        if (piece.cells == 0) painted = piece.bytes != "\x1b[0m";
    }
    if (painted) text += "\x1b[0m";
    return text + "\n";
}

}  // namespace

std::string terminalText(std::string_view bytes, const host::GlyphTable& glyphs) {
    std::string text;
    // The cast keeps bytes from 0x80 up from becoming negative indexes where `char` is signed.
    for (char byte : bytes)
        text += glyphs[static_cast<std::uint8_t>(byte)];
    return text;
}

std::string monsterTable(const std::vector<MonsterLine>& lines, const TableStyle& style) {
    std::vector<std::array<Cell, kColumns>> rows;
    std::array<Cell, kColumns> heading;
    for (std::size_t column = 0; column < kColumns; ++column)
        heading[column] = asciiCell(kHeadings[column]);
    rows.push_back(heading);
    for (const MonsterLine& line : lines) {
        if (line.shown) rows.push_back(rowOf(line, style));
    }
    if (rows.size() == 1) return {};

    std::array<int, kColumns> widths{};
    for (const auto& row : rows) {
        for (std::size_t column = 0; column < kColumns; ++column)
            widths[column] = std::max(widths[column], cellsOf(row[column]));
    }
    if (style.width) fitNames(widths, *style.width);
    std::string table;
    for (const auto& row : rows)
        table += renderRow(row, widths, style);
    return table;
}

}  // namespace mentry
