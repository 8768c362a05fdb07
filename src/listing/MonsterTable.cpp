#include "listing/MonsterTable.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cwchar>

#include "datafile/LineFormat.h"
#include "keyboard/KeyNames.h"
#include "numtext/TextToNumber.h"
#include "runtime/Translation.h"

namespace mentry {
using namespace datafile;
namespace {

constexpr int kShortestName = 4;
constexpr int kHiddenMarkCells = 2;  // a blank and the mark
constexpr std::size_t kNameField = monsterFieldIndex("name");
constexpr std::string_view kReset = "\x1b[0m";

const MonsterField* fieldOf(std::size_t column) {
    return column == 0 ? nullptr : &kMonsterRecordFields[column - 1];
}

bool holds(std::size_t column, MonsterFieldKind kind) {
    const MonsterField* field = fieldOf(column);
    return field != nullptr && field->kind == kind;
}

std::string_view headingOf(std::size_t column) {
    return _(column == 0 ? N_("Line") : fieldOf(column)->heading.data());
}

// The first `cells` characters of text in the locale's character set.
std::string_view firstCells(std::string_view text, int cells) {
    std::mbstate_t state{};
    std::size_t taken = 0;
    for (int cell = 0; cell < cells && taken < text.size(); ++cell) {
        std::size_t length = std::mbrlen(text.data() + taken, text.size() - taken, &state);
        if (length == 0 || length > text.size() - taken) {  // not a character: a byte a cell
            length = 1;
            state = {};
        }
        taken += length;
    }
    return text.substr(0, taken);
}

bool alignsRight(std::size_t column) {
    return column == 0 || holds(column, MonsterFieldKind::Number);
}

// The line number, the name and the map character say which monster a row is: never hidden.
bool alwaysShown(std::size_t column) {
    return column == 0 || column == kNameField + 1 || holds(column, MonsterFieldKind::KeyCode);
}

// The PC colour 1-15 that the colour field names, as the dialogue's palette shows it.
std::optional<int> pcColour(const MonsterLine& line) {
    const auto fields = line.fields();
    if (fields.size() <= kColourField) return std::nullopt;
    const auto value = numberFieldValue(fields[kColourField]);
    if (!value) return std::nullopt;
    const double colour = numtext::roundHalfToEven(*value);
    if (!(colour >= 1 && colour <= 15)) return std::nullopt;
    return static_cast<int>(colour);
}

}  // namespace

// One cell's bytes: ASCII text as it is, or code page 437 bytes shown each as its glyph. Either
// way each byte takes one cell on the screen.
struct MonsterTable::Cell {
    std::string_view bytes;
    bool glyphs = false;
    bool localeText = false;  // a heading in the locale's character set, a character a cell

    int cells() const { return localeText ? localeCells(bytes) : static_cast<int>(bytes.size()); }
    Cell first(int count) const {
        return {localeText ? firstCells(bytes, count)
                           : bytes.substr(0, static_cast<std::size_t>(std::max(0, count))),
                glyphs, localeText};
    }
};

// One row's bytes with a count of the cells they take: blanks are written only when something
// follows them, and nothing goes past the cell limit.
class MonsterTable::RowWriter {
  public:
    RowWriter(std::string& out, const MonsterTable& table, int limit)
        : out_(out), table_(table), rowStart_(out.size()), limit_(limit) {}

    void blanks(int count) { pending_ += count; }
    void put(Cell cell) {
        writePending();
        const Cell shown = cell.first(limit_ - cells_);
        const std::string_view bytes = shown.bytes;
        cells_ += shown.cells();
        if (cell.glyphs) {
            appendGlyphs(bytes);
        } else {
            out_ += bytes;
        }
    }
    // A character of several bytes that takes one cell.
    void putSymbol(std::string_view bytes) {
        writePending();
        if (cells_ >= limit_) return;
        out_ += bytes;
        ++cells_;
    }
    void paint(std::string_view change) {
        if (cells_ >= limit_) return;
        writePending();
        out_ += change;
        painted_ = true;
    }
    void unpaint() {
        if (painted_) out_ += kReset;
        painted_ = false;
    }
    // The row's end: no blanks after its last text, then the mark of hidden columns at `mark`.
    void finish(std::optional<int> markColumn, std::string_view mark) {
        unpaint();
        while (out_.size() > rowStart_ && out_.back() == ' ') {
            out_.pop_back();
            --cells_;
        }
        if (markColumn) {
            out_.append(static_cast<std::size_t>(std::max(0, *markColumn - cells_)), ' ');
            out_ += mark;
        }
        out_ += '\n';
    }

  private:
    void writePending() {
        const int count = std::min(pending_, limit_ - cells_);
        out_.append(static_cast<std::size_t>(std::max(0, count)), ' ');
        cells_ += std::max(0, count);
        pending_ = 0;
    }
    // Runs of bytes that are their own glyphs go in one piece.
    void appendGlyphs(std::string_view bytes) {
        std::size_t i = 0;
        while (i < bytes.size()) {
            std::size_t run = i;
            while (run < bytes.size() && table_.glyphIsByte_[static_cast<std::uint8_t>(bytes[run])])
                ++run;
            out_.append(bytes.data() + i, run - i);
            if (run == bytes.size()) return;
            out_ += table_.style_.glyphs[static_cast<std::uint8_t>(bytes[run])].view();
            i = run + 1;
        }
    }

    std::string& out_;
    const MonsterTable& table_;
    std::size_t rowStart_;
    int limit_;
    int cells_ = 0;
    int pending_ = 0;
    bool painted_ = false;
};

MonsterTable::MonsterTable(TableStyle style) : style_(std::move(style)) {
    shown_.fill(true);
    settle();
    for (std::size_t column = 0; column < kColumns; ++column)
        widths_[column] = localeCells(headingOf(column));
    for (int code = 0; code < 256; ++code) {
        const auto scanCode = static_cast<std::uint8_t>(code);
        keyNames_[scanCode] = keyboard::keyCodeName(scanCode);
        const charset::Glyph& glyph = style_.glyphs[scanCode];
        glyphIsByte_[scanCode] = glyph.size() == 1 && glyph.bytes[0] == static_cast<char>(code);
    }
    if (style_.colours) {
        for (std::size_t colour = 1; colour < 16; ++colour)  // on black, without blink
            paints_[colour] = terminal::sgrChange(std::nullopt, static_cast<std::uint8_t>(colour),
                                                  *style_.colours);
    }
}

// A key code by its key name; a single byte, control bytes too, by its glyph.
int MonsterTable::mapWidth(std::string_view map) const {
    if (map.size() != 2 || map[0] != '\0') return static_cast<int>(map.size());
    return static_cast<int>(keyNames_[static_cast<std::uint8_t>(map[1])].size());
}

int MonsterTable::widthOf(std::size_t column, const MonsterLine& line) const {
    if (column == 0) {
        char digits[24];
        return static_cast<int>(std::to_chars(digits, digits + sizeof digits, line.number).ptr -
                                digits);
    }
    const auto fields = line.fields();
    if (column > fields.size()) return 0;
    const std::string_view field = fields[column - 1];
    // A field longer than any answer is shown cut (and reported).
    return holds(column, MonsterFieldKind::KeyCode) && field.size() <= kLongestField
               ? mapWidth(field)
               : static_cast<int>(std::min(field.size(), kLongestField));
}

void MonsterTable::measure(const MonsterLine& line) {
    if (!line.shown) return;
    hasRows_ = true;
    for (std::size_t column = 0; column < kColumns; ++column)
        widths_[column] = std::max(widths_[column], widthOf(column, line));
}

// The blanks before a column: two between the texts, one between the numbers, which their right
// alignment keeps apart.
int MonsterTable::gapBefore(std::size_t column) const {
    std::size_t previous = column;
    while (previous > 0 && !shown_[--previous]) {
    }
    if (previous == column) return 0;
    const bool numbers =
        holds(previous, MonsterFieldKind::Number) && holds(column, MonsterFieldKind::Number);
    return numbers ? 1 : 2;
}

int MonsterTable::rowWidth() const {
    int total = 0;
    for (std::size_t column = 0; column < kColumns; ++column) {
        if (shown_[column]) total += gapBefore(column) + widths_[column];
    }
    return total;
}

// Narrows the shown name columns, the widest first, until the rows fit or all are at their least.
void MonsterTable::fitNames(int available) {
    for (int total = rowWidth(); total > available; --total) {
        int* widest = nullptr;
        for (std::size_t column = 0; column < kColumns; ++column) {
            if (shown_[column] && holds(column, MonsterFieldKind::Text) &&
                (widest == nullptr || widths_[column] > *widest))
                widest = &widths_[column];
        }
        if (widest == nullptr || *widest <= kShortestName) return;
        --*widest;
    }
}

void MonsterTable::settle() {
    for (std::size_t column = 0; column < kColumns; ++column)
        gaps_[column] = gapBefore(column);
    markColumn_.reset();
    // On a terminal too narrow for even the columns that are never hidden, the mark takes the
    // last cell, so that a row still never wraps.
    if (hidesColumns()) markColumn_ = std::min(rowWidth() + 1, style_.width.value_or(INT_MAX) - 1);
}

// The names stay whole while a number column can still be hidden: they are what --remove
// takes. Then the names are narrowed, and when that is not enough the other columns hidden too.
void MonsterTable::arrange() {
    settle();
    if (!style_.width || rowWidth() <= *style_.width) return;
    const int available = *style_.width;
    const auto room = [&] { return hidesColumns() ? available - kHiddenMarkCells : available; };
    for (std::size_t column = kColumns; column-- > 0 && rowWidth() > room();) {
        if (holds(column, MonsterFieldKind::Number)) shown_[column] = false;
    }
    const std::array<int, kColumns> natural = widths_;
    fitNames(room());
    for (std::size_t column = kColumns; column-- > 0 && rowWidth() > room();) {
        if (alwaysShown(column) || !shown_[column]) continue;
        shown_[column] = false;
        widths_ = natural;
        fitNames(room());
    }
    settle();
}

bool MonsterTable::hidesColumns() const {
    return std::find(shown_.begin(), shown_.end(), false) != shown_.end();
}

std::vector<std::string_view> MonsterTable::hiddenColumns() const {
    std::vector<std::string_view> hidden;
    for (std::size_t column = 0; column < kColumns; ++column) {
        if (!shown_[column]) hidden.push_back(headingOf(column));
    }
    return hidden;
}

void MonsterTable::appendCells(const std::array<Cell, kColumns>& cells, std::optional<int> colour,
                               std::string& out) const {
    int limit = style_.width.value_or(INT_MAX);
    if (markColumn_) limit = std::max(0, limit - kHiddenMarkCells);
    RowWriter row(out, *this, limit);
    for (std::size_t column = 0; column < kColumns; ++column) {
        if (!shown_[column]) continue;
        const Cell& cell = cells[column];
        const int width = widths_[column];
        const int cellWidth = cell.cells();
        row.blanks(gaps_[column]);
        if (cellWidth > width &&
            (holds(column, MonsterFieldKind::Text) || cellWidth > int(kLongestField))) {
            // A name longer than its column, or a field longer than any answer, keeps its first
            // cells and ends with the ellipsis.
            row.put(cell.first(width - 1));
            row.putSymbol(style_.ellipsis);
            continue;
        }
        const int padding = std::max(0, width - cellWidth);
        if (alignsRight(column)) row.blanks(padding);
        const bool painted =
            colour && holds(column, MonsterFieldKind::KeyCode) && !cell.bytes.empty();
        if (painted) row.paint(paints_[static_cast<std::size_t>(*colour)]);
        row.put(cell);
        if (painted) row.unpaint();
        if (!alignsRight(column)) row.blanks(padding);
    }
    row.finish(markColumn_, style_.hiddenMark);
}

void MonsterTable::appendHeading(std::string& out) const {
    std::array<Cell, kColumns> cells;
    for (std::size_t column = 0; column < kColumns; ++column)
        cells[column] = {headingOf(column), false, true};
    appendCells(cells, std::nullopt, out);
}

void MonsterTable::appendRow(const MonsterLine& line, std::string& out) const {
    if (!line.shown) return;
    std::array<Cell, kColumns> cells;
    char digits[24];
    const char* digitsEnd = std::to_chars(digits, digits + sizeof digits, line.number).ptr;
    cells[0] = {{digits, static_cast<std::size_t>(digitsEnd - digits)}, false};
    const auto fields = line.fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string_view field = fields[i];
        const bool keyName = kMonsterRecordFields[i].kind == MonsterFieldKind::KeyCode &&
                             field.size() == 2 && field[0] == '\0';
        cells[i + 1] = keyName ? Cell{keyNames_[static_cast<std::uint8_t>(field[1])], false}
                               : Cell{field, true};
    }
    const std::optional<int> colour = style_.colours ? pcColour(line) : std::nullopt;
    appendCells(cells, colour, out);
}

int localeCells(std::string_view text) {
    int cells = 0;
    for (; !text.empty(); ++cells)
        text.remove_prefix(firstCells(text, 1).size());
    return cells;
}

std::string wrappedText(std::string_view text, int width) {
    std::string lines;
    int used = 0;
    while (!text.empty()) {
        const std::size_t blank = text.find(' ');
        const std::string_view word = text.substr(0, blank);
        text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
        const int cells = localeCells(word);
        if (used > 0 && width > 0 && used + 1 + cells > width) {
            lines += '\n';
            used = 0;
        } else if (used > 0) {
            lines += ' ';
            ++used;
        }
        lines += word;
        used += cells;
    }
    return lines + '\n';
}

std::string terminalText(std::string_view bytes, const charset::GlyphTable& glyphs) {
    std::string text;
    for (char byte : bytes)
        text += glyphs[static_cast<std::uint8_t>(byte)];
    return text;
}

std::string monsterTable(const std::vector<MonsterLine>& lines, const TableStyle& style) {
    MonsterTable table(style);
    for (const MonsterLine& line : lines)
        table.measure(line);
    if (table.empty()) return {};
    table.arrange();
    std::string text;
    table.appendHeading(text);
    for (const MonsterLine& line : lines)
        table.appendRow(line, text);
    return text;
}

}  // namespace mentry
