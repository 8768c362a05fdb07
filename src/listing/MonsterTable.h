#pragma once
// The monsters of MONSTERS.DAT as a table for people: a heading, then one row per line with its
// line number, aligned by cells. Code page 437 is shown in the terminal's character set, a
// two-byte key code by its key name, and on a terminal the map character in the monster's colour.
// The table is made in two passes over the lines, so that no more than one row is held at a time:
// every line is measured, then each row is written as it is made.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "charset/GlyphTable.h"
#include "datafile/MonsterLines.h"
#include "terminal/Sgr.h"

namespace mentry::listing {

struct TableStyle {
    charset::GlyphTable glyphs;
    std::optional<terminal::ColourForm> colours;  // nothing: plain text
    std::optional<int> width;           // the terminal's columns; nothing: rows of any width
    std::string ellipsis = "\u2026";    // ends a cut name; one cell
    std::string hiddenMark = "\u00bb";  // ends a row whose last columns are hidden; one cell
};

class MonsterTable {
  public:
    static constexpr std::size_t kColumns =
        datafile::kMonsterFieldCount + 1;  // the line number first

    explicit MonsterTable(TableStyle style);

    // The first pass: the columns widen to hold the line, when it is shown.
    void measure(const datafile::MonsterLine& line);
    // After the last line is measured: on a terminal narrower than the rows, the names are
    // narrowed, and when that is not enough the last columns are hidden (never the line number,
    // the name or the map character).
    void arrange();

    // No line was measured that is shown: a table without rows is not shown at all.
    bool empty() const { return !hasRows_; }
    // The headings of the hidden columns, in table order.
    std::vector<std::string_view> hiddenColumns() const;

    // The second pass: the heading, then a row for each shown line, each ending with "\n".
    void appendHeading(std::string& out) const;
    void appendRow(const datafile::MonsterLine& line, std::string& out) const;

  private:
    struct Cell;
    class RowWriter;

    int widthOf(std::size_t column, std::string_view field) const;
    void measureNumber(std::size_t number);
    int gapBefore(std::size_t column) const;
    void settle();
    void fitToWidth();
    int rowWidth() const;
    bool hidesColumns() const;
    int mapWidth(std::string_view map) const;
    void fitNames(int available);
    template <typename CellOf>
    void appendCells(const CellOf& cellOf, std::optional<int> colour, std::string& out) const;
    bool appendPlainRow(const datafile::MonsterLine& line, std::string& out) const;

    TableStyle style_;
    std::array<int, kColumns> widths_{};
    std::array<bool, kColumns> shown_{};
    // Of the arranged table: the blanks before each shown column, where a row's mark stands.
    std::array<int, kColumns> gaps_{};
    std::optional<int> markColumn_;
    bool hasRows_ = false;
    std::size_t widerNumber_ = 1;  // the least line number wider than those measured
    // An arranged table without colours whose every column is shown at its measured width: each
    // row whose cells fit their columns is written as it is, `plainWidth_` cells wide at most.
    bool plainRows_ = false;
    std::size_t plainWidth_ = 0;
    std::array<std::string, 256> keyNames_;  // the name of each scan code after 0x00
    bool printableIsItself_ = false;         // each byte from ' ' to '~' is its own glyph
    std::array<std::string, 16> paints_;     // the switch to each PC colour on black
};

// A whole table of `lines`; nothing for no shown line.
std::string monsterTable(const std::vector<datafile::MonsterLine>& lines, const TableStyle& style);

// The cells that text in the locale's character set takes: one for each character.
int localeCells(std::string_view text);
// `text` broken at blanks into lines of at most `width` cells (a longer word stands alone on its
// line), each ending with "\n"; of any length for a width of 0.
std::string wrappedText(std::string_view text, int width);

// Code page 437 bytes in the terminal's character set, each byte as its glyph.
std::string terminalText(std::string_view bytes, const charset::GlyphTable& glyphs);

}  // namespace mentry::listing
