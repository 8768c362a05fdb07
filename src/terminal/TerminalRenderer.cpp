#include "terminal/TerminalRenderer.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

namespace mentry::terminal {

namespace {

constexpr std::string_view kResetAttributes = "\x1b[0m";
constexpr std::string_view kEraseBelow = "\x1b[J";
constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";
constexpr std::string_view kResetScrollRegion = "\x1b[r";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kUnderlineCursor = "\x1b[4 q";
constexpr std::string_view kBlockCursor = "\x1b[2 q";

std::string cursorPosition(int row, int column) {
    if (row == 1 && column == 1) return "\x1b[H";
    std::string out = "\x1b[";
    appendDecimal(out, row);
    out += ';';
    appendDecimal(out, column);
    out += 'H';
    return out;
}

std::string cursorForward(int count) {
    return count == 1 ? "\x1b[C" : "\x1b[" + std::to_string(count) + 'C';
}

// Back along the row: a backspace per cell for a step or a few (the cursor is never in the
// pending-wrap place here, as it is not known there), else CUB, whichever is shortest.
std::string cursorBack(int count, const std::string& absolute) {
    constexpr int kMostBackspaces = 3;
    std::string back = count <= kMostBackspaces ? std::string(static_cast<std::size_t>(count), '\b')
                                                : "\x1b[" + std::to_string(count) + 'D';
    return back.size() < absolute.size() ? back : absolute;
}

// Erases `count` cells from the cursor on, in the current background; the cursor stays.
std::string eraseCharacters(int count) {
    return count == 1 ? "\x1b[X" : "\x1b[" + std::to_string(count) + 'X';
}

// Rows are compared four cells at a time, from either end: a cell is its two bytes.
static_assert(sizeof(console::Cell) == 2 &&
              std::has_unique_object_representations_v<console::Cell>);
constexpr int kCellsPerWord = sizeof(std::uint64_t) / sizeof(console::Cell);

bool sameWord(const console::Cell* a, const console::Cell* b) {
    std::uint64_t left;
    std::uint64_t right;
    std::memcpy(&left, a, sizeof left);
    std::memcpy(&right, b, sizeof right);
    return left == right;
}

// The index of the first cell of `count` in which the rows differ; `count` when none does.
int firstDifference(const console::Cell* a, const console::Cell* b, int count) {
    int i = 0;
    while (i + kCellsPerWord <= count && sameWord(a + i, b + i))
        i += kCellsPerWord;
    while (i < count && a[i] == b[i])
        ++i;
    return i;
}

// Whether the `count` cells from `cells` on are all the first one: most rows of a fresh screen.
bool uniformRow(const console::Cell* cells, int count) {
    std::uint16_t first;
    std::memcpy(&first, cells, sizeof first);
    const std::uint64_t pattern = first * std::uint64_t{0x0001000100010001};
    int i = 0;
    for (; i + kCellsPerWord <= count; i += kCellsPerWord) {
        std::uint64_t word;
        std::memcpy(&word, cells + i, sizeof word);
        if (word != pattern) return false;
    }
    for (; i < count; ++i)
        if (!(cells[i] == cells[0])) return false;
    return true;
}

// The index of the last cell in which the rows differ; -1 when none does.
int lastDifference(const console::Cell* a, const console::Cell* b, int count) {
    int end = count;
    while (end >= kCellsPerWord && sameWord(a + end - kCellsPerWord, b + end - kCellsPerWord))
        end -= kCellsPerWord;
    while (end > 0 && a[end - 1] == b[end - 1])
        --end;
    return end - 1;
}

}  // namespace

TerminalRenderer::TerminalRenderer(ColourForm form, const charset::GlyphTable& glyphs,
                                   TerminalSize size)
    : form_(form), glyphs_(glyphs), size_(size) {
    for (std::size_t byte = 0; byte < glyphs_.size(); ++byte) {
        const charset::Glyph& glyph = glyphs_[byte];
        blankGlyph_[byte] = glyph.length == 1 && glyph.bytes[0] == ' ';
    }
}

void TerminalRenderer::resize(TerminalSize size) {
    size_ = size;
    painted_ = false;
}

void TerminalRenderer::invalidate() {
    painted_ = false;
    attribute_.reset();
    cursorAt_.reset();
    cursorShown_.reset();
    cursorShape_.reset();
}

std::string TerminalRenderer::render(const console::ScreenState& screen) {
    std::string out;
    followCursor(screen);
    if (!painted_ || screen.rows != shadowRows_ || screen.columns != shadowColumns_) {
        repaint(screen, out);
    } else {
        scrollWindow(screen, out);
    }
    drawChangedCells(screen, out);
    placeCursor(screen, out);
    return out;
}

// A terminal with fewer rows than the model shows the part of it that holds the cursor's row,
// moving only as far as the cursor leaves it. One with fewer columns shows the leftmost columns
// that hold the cursor: the start of the row, with its prompt, whenever the cursor is near it. A
// view that moves is painted afresh.
void TerminalRenderer::followCursor(const console::ScreenState& screen) {
    int top = 1;
    if (size_.rows < screen.rows) {
        int row = std::clamp(screen.cursor.row, 1, screen.rows);
        top = std::clamp(viewTop_, row - size_.rows + 1, row);
        top = std::clamp(top, 1, screen.rows - size_.rows + 1);
    }
    int left = 1;
    if (size_.columns < screen.columns) {
        int column = std::clamp(screen.cursor.column, 1, screen.columns);
        left = std::max(1, column - size_.columns + 1);
    }
    if (top == viewTop_ && left == viewLeft_) return;
    viewTop_ = top;
    viewLeft_ = left;
    painted_ = false;
}

void TerminalRenderer::repaint(const console::ScreenState& screen, std::string& out) {
    shadowRows_ = screen.rows;
    shadowColumns_ = screen.columns;
    const auto cells = static_cast<std::size_t>(shadowRows_ * shadowColumns_);
    drawnFrom_.assign(cells, console::Cell{});
    rowDrawn_.assign(static_cast<std::size_t>(shadowRows_), false);
    drawnWithText_.assign(static_cast<std::size_t>(shadowRows_), false);
    attribute_.reset();
    if (size_.rows <= shadowRows_ && terminalHasModelColumns()) {
        // The whole terminal is model: cleared in the background most of its blanks have, so
        // that those need no drawing.
        std::vector<int> blankRows;
        blankRows.reserve(static_cast<std::size_t>(lastShownRow() - viewTop_ + 1));
        int background = commonBlankBackground(screen, viewTop_, lastShownRow(), &blankRows);
        setAttribute(clearAttribute(screen, background), out);
        out += kClearScreen;
        // A terminal that shows every row of the model has all of it erased.
        const bool everyRow = viewTop_ == 1 && lastShownRow() == shadowRows_;
        shadow_.assign(cells, everyRow ? console::Cell{0x20, *attribute_} : console::Cell{});
        known_.assign(cells, everyRow);
        if (!everyRow) markErased(viewTop_, lastShownRow());
        // A row of nothing but blanks in that background shows the model once it is cleared.
        for (int row = viewTop_; row <= lastShownRow();) {
            const auto blanks = [&](int at) {
                return blankRows[static_cast<std::size_t>(at - viewTop_)] == background;
            };
            int last = row;
            while (last <= lastShownRow() && blanks(last))
                ++last;
            if (last > row) noteBlankRowsDrawn(screen, row, last - 1);
            row = last + 1;
        }
    } else {
        // Cleared in the terminal's own colours, so that what lies beyond the model stays plain.
        out += kResetAttributes;
        out += kClearScreen;
        shadow_.assign(cells, console::Cell{});
        known_.assign(cells, false);
    }
    cursorAt_ = Position{viewTop_, viewLeft_};
    scrollsSeen_ = screen.windowScrolls;
    painted_ = true;
}

void TerminalRenderer::scrollWindow(const console::ScreenState& screen, std::string& out) {
    std::uint64_t scrolls = screen.windowScrolls - scrollsSeen_;
    scrollsSeen_ = screen.windowScrolls;
    if (scrolls == 0) return;
    int top = std::max(screen.windowTop, 1);
    int bottom = std::min(screen.windowBottom, screen.rows);
    int height = bottom - top + 1;
    if (height <= 0) return;
    if (scrolls >= static_cast<std::uint64_t>(height)) {
        forgetRows(top, bottom);
        return;
    }
    int count = static_cast<int>(scrolls);
    // Of the window, the rows in the view scroll on the terminal.
    top = std::max(top, viewTop_);
    int lastShown = std::min(bottom, lastShownRow());
    // The rows that scroll on the terminal; with fewer than two of them nothing needs scrolling,
    // the rows come in from off the terminal and are drawn afresh.
    bool scrolled = lastShown - top + 1 >= 2;
    int firstNew = std::max(top, lastShown - count + 1);
    // The rows coming in take the current background; beyond the model's columns that must be
    // the terminal's own.
    std::optional<std::uint8_t> fill;
    if (terminalHasModelColumns())
        fill = blankAttribute(static_cast<std::uint8_t>(
            commonBlankBackground(screen, firstNew, lastShown) << 4 | 0x07));
    if (scrolled) scrollTerminalRows(top, lastShown, count, fill, out);
    shiftShadowUp(top, bottom, count);
    if (scrolled && fill) markErased(firstNew, lastShown);
}

// `fill` nothing: the rows coming in are blank in the terminal's own colours.
void TerminalRenderer::scrollTerminalRows(int top, int bottom, int count,
                                          std::optional<std::uint8_t> fill, std::string& out) {
    if (fill) {
        setAttribute(*fill, out);
    } else {
        out += kResetAttributes;
        attribute_.reset();
    }
    out += "\x1b[" + std::to_string(terminalRow(top)) + ';' + std::to_string(terminalRow(bottom)) +
           'r';
    out += cursorPosition(terminalRow(bottom), 1);
    out.append(static_cast<std::size_t>(count), '\n');
    out += kResetScrollRegion;
    cursorAt_.reset();  // setting the region homes the cursor on some terminals, not on all
}

// Cells are compared as bytes: a row is one memcmp.
static_assert(std::has_unique_object_representations_v<console::Cell>);

// A row whose model cells are those it was last drawn from, and that nothing has touched on the
// terminal since, is skipped with one compare, and five such rows with one; of a row that
// changed, the terminal shows the cells before its first change and after its last as they are:
// a typed key walks the cells it changed only.
void TerminalRenderer::drawChangedCells(const console::ScreenState& screen, std::string& out) {
    constexpr int kRowsAtOnce = 5;
    const int bottom = lastShownRow();
    for (int top = viewTop_; top <= bottom; top += kRowsAtOnce) {
        const int last = std::min(bottom, top + kRowsAtOnce - 1);
        if (rowsAsDrawn(screen, top, last)) continue;
        for (int row = top; row <= last; ++row)
            drawChangedRow(screen, row, out);
    }
    lastDrawnTextRow_ = 0;
    for (int row = bottom; row >= viewTop_ && lastDrawnTextRow_ == 0; --row)
        if (drawnWithText_[static_cast<std::size_t>(row - 1)] != 0) lastDrawnTextRow_ = row;
}

// Rows `top` to `last` are drawn and their model cells are those they were drawn from.
bool TerminalRenderer::rowsAsDrawn(const console::ScreenState& screen, int top, int last) const {
    for (int row = top; row <= last; ++row)
        if (rowDrawn_[static_cast<std::size_t>(row - 1)] == 0) return false;
    const std::size_t first = indexOf(Position{top, 1});
    const auto cells = static_cast<std::size_t>((last - top + 1) * shadowColumns_);
    return std::memcmp(screen.cells.data() + first, drawnFrom_.data() + first,
                       cells * sizeof(console::Cell)) == 0;
}

void TerminalRenderer::drawChangedRow(const console::ScreenState& screen, int row,
                                      std::string& out) {
    const int columns = lastShownColumn();
    if (!rowDrawn_[static_cast<std::size_t>(row - 1)]) {
        drawUnshownCells(screen, row, viewLeft_, columns, out);
    } else if (!rowsAsDrawn(screen, row, row)) {
        const std::size_t first = indexOf(Position{row, 1});
        const console::Cell* modelRow = screen.cells.data() + first;
        const console::Cell* drawnRow = drawnFrom_.data() + first;
        const int from =
            std::max(viewLeft_, firstDifference(modelRow, drawnRow, shadowColumns_) + 1);
        const int to = std::min(columns, lastDifference(modelRow, drawnRow, shadowColumns_) + 1);
        if (from <= to) drawUnshownCells(screen, row, from, to, out);
    } else {
        return;
    }
    noteRowDrawn(screen, row);
}

void TerminalRenderer::noteRowDrawn(const console::ScreenState& screen, int row) {
    auto index = static_cast<std::size_t>(row - 1);
    auto width = static_cast<std::size_t>(shadowColumns_);
    const console::Cell* cells = screen.cells.data() + index * width;
    std::memcpy(drawnFrom_.data() + index * width, cells, width * sizeof(console::Cell));
    rowDrawn_[index] = true;
    drawnWithText_[index] = rowHasText(cells, shadowColumns_);
}

// Rows `top` to `last`, all blanks, as noteRowDrawn notes them: one copy for all of them.
void TerminalRenderer::noteBlankRowsDrawn(const console::ScreenState& screen, int top, int last) {
    const std::size_t first = indexOf(Position{top, 1});
    const auto cells = static_cast<std::size_t>((last - top + 1) * shadowColumns_);
    std::memcpy(drawnFrom_.data() + first, screen.cells.data() + first,
                cells * sizeof(console::Cell));
    const auto rows = static_cast<std::ptrdiff_t>(last - top + 1);
    std::fill_n(rowDrawn_.begin() + (top - 1), rows, std::uint8_t{1});
    std::fill_n(drawnWithText_.begin() + (top - 1), rows, std::uint8_t{0});
}

void TerminalRenderer::drawUnshownCells(const console::ScreenState& screen, int row, int from,
                                        int columns, std::string& out) {
    int column = firstUnshown(screen, row, from, columns);
    while (column <= columns) {
        const console::Cell& cell = screen.cell(row, column);
        if (isBlank(cell)) {
            column = drawBlankRun(screen, Position{row, column}, columns, out);
        } else {
            drawCell(Position{row, column}, cell, out);
            ++column;
        }
        column = firstUnshown(screen, row, column, columns);
    }
}

// From `start` on, the blanks of one background up to the last of them the terminal does not
// show yet: written, or erased when that is shorter, counting the move to the next change in the
// row that an erase (which leaves the cursor in place) needs. Gives the column after them.
int TerminalRenderer::drawBlankRun(const console::ScreenState& screen, Position start, int columns,
                                   std::string& out) {
    int background = backgroundOf(screen.cell(start.row, start.column).attribute);
    int last = start.column;
    for (int column = start.column + 1; column <= columns; ++column) {
        const console::Cell& cell = screen.cell(start.row, column);
        if (!isBlank(cell) || backgroundOf(cell.attribute) != background) break;
        if (!shows(Position{start.row, column}, cell)) last = column;
    }
    int count = last - start.column + 1;
    Position after{start.row, last + 1};
    Position next{start.row, firstUnshown(screen, start.row, last + 1, columns)};
    bool more = next.column <= columns;
    std::size_t writeCost =
        static_cast<std::size_t>(count) + (more ? moveSequence(after, next).size() : 0);
    std::size_t eraseCost =
        eraseCharacters(count).size() + (more ? moveSequence(start, next).size() : 0);
    if (eraseCost < writeCost) {
        eraseCells(start, count, screen.cell(start.row, start.column).attribute, out);
    } else {
        for (int column = start.column; column <= last; ++column)
            drawCell(Position{start.row, column}, screen.cell(start.row, column), out);
    }
    return last + 1;
}

void TerminalRenderer::drawCell(Position at, const console::Cell& cell, std::string& out) {
    moveTo(at, out);
    setAttribute(isBlank(cell) ? blankAttribute(cell.attribute) : cell.attribute, out);
    writeGlyph(at, cell.character, out);
    record(at, console::Cell{cell.character, *attribute_});
}

void TerminalRenderer::eraseCells(Position start, int count, std::uint8_t attribute,
                                  std::string& out) {
    moveTo(start, out);
    setAttribute(blankAttribute(attribute), out);
    out += eraseCharacters(count);
    for (int column = start.column; column < start.column + count; ++column)
        record(Position{start.row, column}, console::Cell{0x20, *attribute_});
}

// At the cursor, which must stand at `at`, in the terminal's current attribute.
void TerminalRenderer::writeGlyph(Position at, std::uint8_t character, std::string& out) {
    out += glyphs_[character];
    // Where the cursor stands after the terminal's last column differs between terminals.
    if (terminalColumn(at.column) < size_.columns) {
        cursorAt_ = Position{at.row, at.column + 1};
    } else {
        cursorAt_.reset();
    }
}

void TerminalRenderer::setAttribute(std::uint8_t attribute, std::string& out) {
    if (attribute_ == attribute) return;  // the most common case: a run of text in one colour
    appendSgrChange(out, attribute_, attribute, form_);
    attribute_ = attribute;
}

void TerminalRenderer::moveTo(Position at, std::string& out) {
    if (cursorAt_ == at) return;
    if (std::optional<std::string> again = rewriteSequence(cursorAt_, at)) {
        out += *again;
        for (int column = cursorAt_->column; column < at.column; ++column)
            shadow_[indexOf(Position{at.row, column})].attribute = *attribute_;
    } else {
        out += jumpSequence(cursorAt_, at);
    }
    cursorAt_ = at;
}

std::string TerminalRenderer::moveSequence(std::optional<Position> from, Position to) const {
    if (from == to) return {};
    if (std::optional<std::string> again = rewriteSequence(from, to)) return *again;
    return jumpSequence(from, to);
}

std::string TerminalRenderer::jumpSequence(std::optional<Position> from, Position to) const {
    if (from && from->row == to.row && from->column < to.column)
        return cursorForward(to.column - from->column);
    if (from && from->row == to.row && from->column > to.column)
        return cursorBack(from->column - to.column,
                          cursorPosition(terminalRow(to.row), terminalColumn(to.column)));
    return cursorPosition(terminalRow(to.row), terminalColumn(to.column));
}

// A step of a cell or two to the right is shorter as those cells written again as they are shown,
// when the current attribute shows them so. Nothing when that is not possible or not shorter.
std::optional<std::string> TerminalRenderer::rewriteSequence(std::optional<Position> from,
                                                             Position to) const {
    constexpr std::size_t kShortestForward = 3;  // ESC [ C
    if (!from || !attribute_ || from->row != to.row || from->column >= to.column) return {};
    std::string bytes;
    for (int column = from->column; column < to.column; ++column) {
        std::size_t index = indexOf(Position{to.row, column});
        const console::Cell& shown = shadow_[index];
        bool same = isBlank(shown) ? backgroundOf(shown.attribute) == backgroundOf(*attribute_)
                                   : shown.attribute == *attribute_;
        if (!known_[index] || !same) return {};
        bytes += glyphs_[shown.character];
        if (bytes.size() >= kShortestForward) return {};
    }
    return bytes;
}

void TerminalRenderer::placeCursor(const console::ScreenState& screen, std::string& out) {
    // A full row (column 81) shows the cursor in the last column.
    Position at{screen.cursor.row, std::min(screen.cursor.column, screen.columns)};
    bool show = screen.cursor.visible && onTerminal(at);
    if (show) {
        moveTo(at, out);
        if (cursorShape_ != screen.cursor.shape) {
            out += screen.cursor.shape == console::CursorShape::LowerHalf ? kBlockCursor
                                                                          : kUnderlineCursor;
            cursorShape_ = screen.cursor.shape;
        }
    }
    if (cursorShown_ != show) {
        out += show ? kShowCursor : kHideCursor;
        cursorShown_ = show;
    }
}

const std::string& TerminalRenderer::farewell(const console::ScreenState& screen) const {
    const int row =
        terminalRow(screen.cursor.column == 1 ? screen.cursor.row : screen.cursor.row + 1);
    // Below the last row that shows a character, the rest of the terminal returns to its own
    // background; the closing text stays.
    const int eraseFrom =
        row <= size_.rows ? std::max(row, terminalRow(lastRowWithText(screen)) + 1) : 0;
    const FarewellPlace place{row, eraseFrom, size_.rows};
    if (farewellPlace_ == place) return farewell_;
    farewellPlace_ = place;
    farewell_ = kResetAttributes;
    if (row <= size_.rows) {
        if (eraseFrom <= size_.rows) {
            farewell_ += cursorPosition(eraseFrom, 1);
            farewell_ += kEraseBelow;
        }
        if (eraseFrom != row) farewell_ += cursorPosition(row, 1);
    } else {
        farewell_ += cursorPosition(size_.rows, 1);
        farewell_ += "\r\n";  // the new row comes in the terminal's own background
    }
    return farewell_;
}

// A row on the terminal was drawn from the model as it is now by the last render; only rows off
// the terminal (one smaller than the model) or a screen not rendered are looked at.
int TerminalRenderer::lastRowWithText(const console::ScreenState& screen) const {
    const bool rendered =
        painted_ && screen.rows == shadowRows_ && screen.columns == shadowColumns_;
    const int drawnTop = rendered ? viewTop_ : screen.rows + 1;
    const int drawnBottom = rendered ? lastShownRow() : screen.rows;
    const auto looked = [&](int row) { return rowHasText(&screen.cell(row, 1), screen.columns); };
    for (int row = screen.rows; row > drawnBottom; --row)
        if (looked(row)) return row;
    // Every row on the terminal was drawn by the render, which noted the last with text.
    if (rendered && lastDrawnTextRow_ != 0) return lastDrawnTextRow_;
    for (int row = std::min(drawnTop, drawnBottom + 1) - 1; row >= 1; --row)
        if (looked(row)) return row;
    return 0;
}

// A row all of one cell, as most rows of a fresh screen are, is told by its first.
bool TerminalRenderer::rowHasText(const console::Cell* cells, int count) const {
    if (count > 0 && uniformRow(cells, count)) return !isBlank(cells[0]);
    return std::any_of(cells, cells + count,
                       [this](const console::Cell& cell) { return !isBlank(cell); });
}

bool TerminalRenderer::shows(Position at, const console::Cell& wanted) const {
    std::size_t index = indexOf(at);
    if (!known_[index]) return false;
    const console::Cell& shown = shadow_[index];
    if (isBlank(shown) && isBlank(wanted))
        return backgroundOf(shown.attribute) == backgroundOf(wanted.attribute);
    return shown == wanted;
}

// The first column from `from` on whose cell the terminal does not show; past `columns`: none.
// Pointers into the rows: a repaint asks this of every cell that is not all blank.
int TerminalRenderer::firstUnshown(const console::ScreenState& screen, int row, int from,
                                   int columns) const {
    std::size_t first = indexOf(Position{row, 1});
    const console::Cell* wanted = screen.cells.data() + first;
    const console::Cell* shown = shadow_.data() + first;
    const std::uint8_t* known = known_.data() + first;
    int column = from;
    for (; column <= columns; ++column) {
        auto i = static_cast<std::size_t>(column - 1);
        const console::Cell want = wanted[i];
        const console::Cell have = shown[i];
        bool sameBlank = isBlank(want) && isBlank(have) &&
                         backgroundOf(want.attribute) == backgroundOf(have.attribute);
        if (!known[i] || !(want == have || sameBlank)) break;
    }
    return column;
}

// A blank needs only its background: the terminal's foreground and blink stay as they are, so
// that the text next to it needs no switch back.
std::uint8_t TerminalRenderer::blankAttribute(std::uint8_t wanted) const {
    return attribute_ ? withBackground(*attribute_, wanted) : wanted;
}

// The attribute a full clear in `background` is made in: that background with the foreground (and
// blink) of the colour in use, which the next text is typed in. The terminal gives an erased cell
// the clear's foreground, and the cursor over it that colour too: the first text's colour (the blue
// " 1" of the palette) would colour the cursor on the blanks until they are drawn again.
std::uint8_t TerminalRenderer::clearAttribute(const console::ScreenState& screen, int background) {
    return static_cast<std::uint8_t>(background << 4 | (screen.attribute & 0x8F));
}

// Of the blanks in rows `top` to `bottom` that the terminal has room for, the background most of
// them have; black when there are none. With `blankRows`: for each of those rows the background
// when all its cells are blanks of that one background, else -1. Rows that repeat the one above
// them, as the blank rows of a fresh screen do, are counted once.
int TerminalRenderer::commonBlankBackground(const console::ScreenState& screen, int top, int bottom,
                                            std::vector<int>* blankRows) const {
    std::array<int, 8> blanks{};
    for (int row = top; row <= bottom;) {
        const RowBlanks of = blanksOfRow(screen, row);
        const int rows = 1 + rowsRepeating(screen, row, bottom);
        for (std::size_t background = 0; background < blanks.size(); ++background)
            blanks[background] += rows * of.counts[background];
        if (blankRows != nullptr)
            blankRows->insert(blankRows->end(), static_cast<std::size_t>(rows), of.uniform);
        row += rows;
    }
    return static_cast<int>(std::max_element(blanks.begin(), blanks.end()) - blanks.begin());
}

// Of the cells of `row` that the terminal has room for, the blanks of each background.
TerminalRenderer::RowBlanks TerminalRenderer::blanksOfRow(const console::ScreenState& screen,
                                                          int row) const {
    RowBlanks of;
    const int columns = lastShownColumn() - viewLeft_ + 1;
    const console::Cell* cells = &screen.cell(row, viewLeft_);
    if (uniformRow(cells, columns)) {
        if (!isBlank(cells[0])) return of;
        of.uniform = backgroundOf(cells[0].attribute);
        of.counts[static_cast<std::size_t>(of.uniform)] = columns;
        return of;
    }
    for (int column = 0; column < columns; ++column) {
        const console::Cell& cell = cells[column];
        if (isBlank(cell)) ++of.counts[static_cast<std::size_t>(backgroundOf(cell.attribute))];
    }
    for (std::size_t background = 0; background < of.counts.size(); ++background)
        if (of.counts[background] == columns) of.uniform = static_cast<int>(background);
    return of;
}

// How many of the rows after `row`, up to `bottom`, hold the cells `row` holds: all of them when
// each holds those of the row above it, which one compare tells.
int TerminalRenderer::rowsRepeating(const console::ScreenState& screen, int row, int bottom) {
    const int below = bottom - row;
    if (below <= 0) return 0;
    const console::Cell* first = &screen.cell(row, 1);
    const auto width = static_cast<std::size_t>(screen.columns);
    if (std::memcmp(first + width, first,
                    static_cast<std::size_t>(below) * width * sizeof(console::Cell)) == 0)
        return below;
    int same = 0;
    while (same < below && std::memcmp(first + static_cast<std::size_t>(same + 1) * width, first,
                                       width * sizeof(console::Cell)) == 0)
        ++same;
    return same;
}

bool TerminalRenderer::onTerminal(Position at) const {
    return at.row >= viewTop_ && at.column >= viewLeft_ && at.row <= lastShownRow() &&
           at.column <= lastShownColumn();
}

std::size_t TerminalRenderer::indexOf(Position at) const {
    return static_cast<std::size_t>((at.row - 1) * shadowColumns_ + (at.column - 1));
}

void TerminalRenderer::forgetRows(int top, int bottom) {
    for (int row = top; row <= bottom; ++row) {
        rowDrawn_[static_cast<std::size_t>(row - 1)] = false;
        for (int column = 1; column <= shadowColumns_; ++column)
            known_[indexOf({row, column})] = false;
    }
}

// The terminal's rows `top` to `bottom` were just erased in the current attribute.
void TerminalRenderer::markErased(int top, int bottom) {
    const console::Cell erased{0x20, *attribute_};
    const int shownColumns = lastShownColumn() - viewLeft_ + 1;
    // The whole width shown: the rows are one stretch of cells.
    const bool wholeRows = shownColumns == shadowColumns_;
    auto columns =
        static_cast<std::ptrdiff_t>(wholeRows ? shadowColumns_ * (bottom - top + 1) : shownColumns);
    for (int row = top; row <= (wholeRows ? top : bottom); ++row) {
        auto first = static_cast<std::ptrdiff_t>(indexOf(Position{row, viewLeft_}));
        std::fill_n(shadow_.begin() + first, columns, erased);
        std::fill_n(known_.begin() + first, columns, std::uint8_t{1});
    }
}

void TerminalRenderer::shiftShadowUp(int top, int bottom, int count) {
    for (int row = top; row <= bottom - count; ++row) {
        for (int column = 1; column <= shadowColumns_; ++column) {
            std::size_t to = indexOf({row, column});
            std::size_t from = indexOf({row + count, column});
            shadow_[to] = shadow_[from];
            known_[to] = known_[from];
            drawnFrom_[to] = drawnFrom_[from];
        }
        rowDrawn_[static_cast<std::size_t>(row - 1)] =
            rowDrawn_[static_cast<std::size_t>(row + count - 1)];
        drawnWithText_[static_cast<std::size_t>(row - 1)] =
            drawnWithText_[static_cast<std::size_t>(row + count - 1)];
    }
    forgetRows(bottom - count + 1, bottom);
}

void TerminalRenderer::record(Position at, const console::Cell& shown) {
    std::size_t index = indexOf(at);
    shadow_[index] = shown;
    known_[index] = true;
}

}  // namespace mentry::terminal
