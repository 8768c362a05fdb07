#include "listing/MonsterTable.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <utility>

#include "datafile/LineFormat.h"
#include "keyboard/KeyNames.h"
#include "listing/CellBytes.h"
#include "numtext/TextToNumber.h"
#include "runtime/Translation.h"

namespace mentry::listing {

using runtime::_;
using runtime::N_;

using namespace datafile;
namespace {

constexpr int kShortestName = 4;
constexpr int kHiddenMarkCells = 2;  // a blank and the mark
constexpr std::size_t kNameField = monsterFieldIndex("name");
constexpr std::string_view kReset = "\x1b[0m";

constexpr const MonsterField* fieldOf(std::size_t column) {
    return column == 0 ? nullptr : &kMonsterRecordFields[column - 1];
}

// Without a pointer compare: g++ 12 does not take the address of a table entry compared with
// null as a constant in every build type.
constexpr bool holds(std::size_t column, MonsterFieldKind kind) {
    return column != 0 && kMonsterRecordFields[column - 1].kind == kind;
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

constexpr bool alignsRight(std::size_t column) {
    return column == 0 || holds(column, MonsterFieldKind::Number);
}

// What a row's writing asks of each column, for every cell of every row: found once.
struct ColumnKind {
    bool text;
    bool keyCode;
    bool right;
};

constexpr auto kColumnKinds = [] {
    std::array<ColumnKind, MonsterTable::kColumns> kinds{};
    for (std::size_t column = 0; column < kinds.size(); ++column)
        kinds[column] = {holds(column, MonsterFieldKind::Text),
                         holds(column, MonsterFieldKind::KeyCode), alignsRight(column)};
    return kinds;
}();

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
// follows them, and nothing goes past the cell limit. The bytes are written into room made in
// `out` ahead of them, which the row's end gives back, so that a row of a dozen cells costs no
// more than a few growths of the text.
class MonsterTable::RowWriter {
  public:
    RowWriter(std::string& out, const MonsterTable& table, int limit)
        : out_(out), table_(table), rowStart_(out.size()), limit_(limit) {
        makeRoom(kRowRoom - kCellSpare);
    }

    void blanks(int count) { pending_ += count; }
    void put(Cell cell) {
        const int blanks = std::max(0, std::min(pending_, limit_ - cells_));
        const auto room = static_cast<std::size_t>(limit_ - cells_ - blanks);
        // A field's bytes take a cell each; only a heading is measured in the locale's
        // characters, out of the way of the rows, which are written a million times.
        if (cell.localeText) return putHeading(cell, blanks, room);
        std::string_view bytes = cell.bytes;
        if (bytes.size() > room) bytes = bytes.substr(0, room);
        putBytes(bytes, cell.glyphs, blanks, static_cast<int>(bytes.size()));
    }
    [[gnu::noinline]] void putHeading(const Cell& cell, int blanks, std::size_t room) {
        const Cell shown = cell.first(static_cast<int>(room));
        putBytes(shown.bytes, cell.glyphs, blanks, shown.cells());
    }
    void putBytes(std::string_view bytes, bool glyphs, int blanks, int cells) {
        // Room for the blanks and for every byte at its widest glyph, made once for the cell.
        makeRoom(static_cast<std::size_t>(blanks) +
                 bytes.size() * (glyphs ? charset::Glyph::kMaxBytes : 1));
        writePending();
        cells_ += cells;
        if (glyphs) {
            appendGlyphs(bytes);
        } else {
            copyBytes(out_.data() + used_, bytes.data(), bytes.size());
            used_ += bytes.size();
        }
    }
    // A character of several bytes that takes one cell.
    void putSymbol(std::string_view bytes) {
        writePending();
        if (cells_ >= limit_) return;
        append(bytes);
        ++cells_;
    }
    void paint(std::string_view change) {
        if (cells_ >= limit_) return;
        writePending();
        append(change);
        painted_ = true;
    }
    void unpaint() {
        if (painted_) append(kReset);
        painted_ = false;
    }
    // The row's end: no blanks after its last text, then the mark of hidden columns at `mark`.
    void finish(std::optional<int> markColumn, std::string_view mark) {
        unpaint();
        while (used_ > rowStart_ && out_[used_ - 1] == ' ') {
            --used_;
            --cells_;
        }
        if (markColumn) {
            appendBlanks(static_cast<std::size_t>(std::max(0, *markColumn - cells_)));
            append(mark);
        }
        append("\n");
        out_.resize(used_);
    }

  private:
    static constexpr std::size_t kRowRoom = 128;
    static constexpr std::array<char, kRowRoom> kSpareRoom = [] {
        std::array<char, kRowRoom> room{};
        room.fill(' ');
        return room;
    }();

    // The room is made with kCellSpare bytes to spare, which a short copy may write over.
    void makeRoom(std::size_t count) {
        if (out_.size() - used_ >= count + kCellSpare) return;
        // Grown by a copy rather than a fill, which the compiler would make a slow string store.
        if (count + kCellSpare <= kRowRoom) {
            out_.append(kSpareRoom.data(), kRowRoom);
        } else {
            out_.resize(used_ + count + kCellSpare);
        }
    }
    void append(std::string_view bytes) {
        makeRoom(bytes.size());
        copyBytes(out_.data() + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
    }
    void appendBlanks(std::size_t count) {
        makeRoom(count);
        writeBlanks(out_.data() + used_, count);
        used_ += count;
    }
    // The blanks before what follows, in room already made.
    void writePending() {
        const int count = std::max(0, std::min(pending_, limit_ - cells_));
        writeBlanks(out_.data() + used_, static_cast<std::size_t>(count));
        used_ += static_cast<std::size_t>(count);
        cells_ += count;
        pending_ = 0;
    }
    // Each byte as its glyph, in room already made.
    void appendGlyphs(std::string_view bytes) {
        char* to = writeGlyphs(out_.data() + used_, bytes, table_.style_.glyphs,
                               table_.printableIsItself_);
        used_ = static_cast<std::size_t>(to - out_.data());
    }

    std::string& out_;
    const MonsterTable& table_;
    std::size_t rowStart_;
    std::size_t used_ = rowStart_;  // of out_, which holds room after it until the row's end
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
    std::array<bool, 256> glyphIsByte{};  // the byte is its own glyph
    for (int code = 0; code < 256; ++code) {
        const auto scanCode = static_cast<std::uint8_t>(code);
        keyNames_[scanCode] = keyboard::keyCodeName(scanCode);
        const charset::Glyph& glyph = style_.glyphs[scanCode];
        glyphIsByte[scanCode] = glyph.size() == 1 && glyph.bytes[0] == static_cast<char>(code);
    }
    printableIsItself_ = std::all_of(glyphIsByte.begin() + ' ', glyphIsByte.begin() + '~' + 1,
                                     [](bool itself) { return itself; });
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

int MonsterTable::widthOf(std::size_t column, std::string_view field) const {
    // A field longer than any answer is shown cut (and reported).
    return kColumnKinds[column].keyCode && field.size() <= kLongestField
               ? mapWidth(field)
               : static_cast<int>(std::min(field.size(), kLongestField));
}

void MonsterTable::measure(const MonsterLine& line) {
    plainRows_ = false;  // until arranged again
    if (!line.shown) return;
    hasRows_ = true;
    if (line.number >= widerNumber_) measureNumber(line.number);
    const auto fields = line.fields();
    // Each column's kind known here: a million lines are measured.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((I < fields.size()
              ? void(widths_[I + 1] = std::max(widths_[I + 1], widthOf(I + 1, fields[I])))
              : void()),
         ...);
    }
    (std::make_index_sequence<kMonsterFieldCount>{});
}

// A line number of more digits than those before it: only a few of a file's lines.
void MonsterTable::measureNumber(std::size_t number) {
    char digits[24];
    const auto count = std::to_chars(digits, digits + sizeof digits, number).ptr - digits;
    widths_[0] = std::max(widths_[0], static_cast<int>(count));
    widerNumber_ = 1;
    for (auto i = count; i > 0 && widerNumber_ <= SIZE_MAX / 10; --i)
        widerNumber_ *= 10;
    if (widerNumber_ <= number) widerNumber_ = SIZE_MAX;  // the widest there are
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

void MonsterTable::arrange() {
    fitToWidth();
    plainRows_ = !style_.colours && !hidesColumns();
    plainWidth_ = static_cast<std::size_t>(rowWidth());
}

// The names stay whole while a number column can still be hidden: they are what --remove
// takes. Then the names are narrowed, and when that is not enough the other columns hidden too.
void MonsterTable::fitToWidth() {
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

// `cellOf(column)`: the cell of each column, made as the row is written.
template <typename CellOf>
void MonsterTable::appendCells(const CellOf& cellOf, std::optional<int> colour,
                               std::string& out) const {
    int limit = style_.width.value_or(INT_MAX);
    if (markColumn_) limit = std::max(0, limit - kHiddenMarkCells);
    RowWriter row(out, *this, limit);
    for (std::size_t column = 0; column < kColumns; ++column) {
        if (!shown_[column]) continue;
        const ColumnKind kind = kColumnKinds[column];
        const Cell cell = cellOf(column);
        const int width = widths_[column];
        const int cellWidth = cell.cells();
        row.blanks(gaps_[column]);
        if (cellWidth > width && (kind.text || cellWidth > int(kLongestField))) {
            // A name longer than its column, or a field longer than any answer, keeps its first
            // cells and ends with the ellipsis.
            row.put(cell.first(width - 1));
            row.putSymbol(style_.ellipsis);
            continue;
        }
        const int padding = std::max(0, width - cellWidth);
        if (kind.right) row.blanks(padding);
        const bool painted = colour && kind.keyCode && !cell.bytes.empty();
        if (painted) row.paint(paints_[static_cast<std::size_t>(*colour)]);
        row.put(cell);
        if (painted) row.unpaint();
        if (!kind.right) row.blanks(padding);
    }
    row.finish(markColumn_, style_.hiddenMark);
}

void MonsterTable::appendHeading(std::string& out) const {
    appendCells(
        [](std::size_t column) {
            return Cell{headingOf(column), false, true};
        },
        std::nullopt, out);
}

// A row of a plain table, written in one go; false, with nothing written, for a row with a cell
// wider than its column, which only the cell by cell writing cuts.
bool MonsterTable::appendPlainRow(const MonsterLine& line, std::string& out) const {
    char digits[24];
    const char* digitsEnd = std::to_chars(digits, digits + sizeof digits, line.number).ptr;
    std::array<std::string_view, kColumns> cells{};
    cells[0] = {digits, static_cast<std::size_t>(digitsEnd - digits)};
    const auto fields = line.fields();
    std::size_t fieldBytes = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        cells[i + 1] = fields[i];
        fieldBytes += fields[i].size();
    }
    constexpr std::size_t kMapColumn = kMapField + 1;
    const std::string_view map = cells[kMapColumn];
    const bool keyName = map.size() == 2 && map[0] == '\0';
    if (keyName) cells[kMapColumn] = keyNames_[static_cast<std::uint8_t>(map[1])];
    for (std::size_t column = 0; column < kColumns; ++column) {
        if (cells[column].size() > static_cast<std::size_t>(widths_[column])) return false;
    }
    // Room for every cell at its width and every field byte at its widest glyph.
    const std::size_t rowStart = out.size();
    out.resize(rowStart + plainWidth_ + fieldBytes * (charset::Glyph::kMaxBytes - 1) + 1 +
               kCellSpare);
    char* const start = out.data() + rowStart;
    char* to = start;
    std::size_t pending = 0;  // blanks, written only when something follows them
    const bool bytesAsTheyAre = line.printable && printableIsItself_;
    for (std::size_t column = 0; column < kColumns; ++column) {
        const std::string_view cell = cells[column];
        const std::size_t padding = static_cast<std::size_t>(widths_[column]) - cell.size();
        const bool right = kColumnKinds[column].right;
        pending += static_cast<std::size_t>(gaps_[column]) + (right ? padding : 0);
        if (!cell.empty()) {
            to = writeBlanks(to, pending);
            pending = 0;
            if (bytesAsTheyAre || column == 0 || (keyName && column == kMapColumn)) {
                copyBytes(to, cell.data(), cell.size());
                to += cell.size();
            } else {
                to = writeGlyphs(to, cell, style_.glyphs, printableIsItself_);
            }
        }
        if (!right) pending += padding;
    }
    while (to > start && to[-1] == ' ')  // a field's own blanks at the row's end too
        --to;
    *to++ = '\n';
    out.resize(rowStart + static_cast<std::size_t>(to - start));
    return true;
}

void MonsterTable::appendRow(const MonsterLine& line, std::string& out) const {
    if (!line.shown) return;
    if (plainRows_ && appendPlainRow(line, out)) return;
    char digits[24];
    const char* digitsEnd = std::to_chars(digits, digits + sizeof digits, line.number).ptr;
    const std::string_view number(digits, static_cast<std::size_t>(digitsEnd - digits));
    const auto fields = line.fields();
    const auto cellOf = [&](std::size_t column) {
        if (column == 0) return Cell{number, false};
        if (column > fields.size()) return Cell{};
        const std::string_view field = fields[column - 1];
        const bool keyName = kColumnKinds[column].keyCode && field.size() == 2 && field[0] == '\0';
        return keyName ? Cell{keyNames_[static_cast<std::uint8_t>(field[1])], false}
                       : Cell{field, true};
    };
    const std::optional<int> colour = style_.colours ? pcColour(line) : std::nullopt;
    appendCells(cellOf, colour, out);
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

}  // namespace mentry::listing
