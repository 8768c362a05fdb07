/*
 * Compares the screen model with a record of what the terminal last showed and builds escape
 * sequences for the cells that differ. A render first either clears and repaints or replays the
 * window scrolls made since the last one, then draws the changed cells, then puts the cursor in
 * place. That order matters, because scrolling moves the record along with the terminal's rows and
 * drawing compares against the result. Text that bypasses the model is drawn after a full render
 * and then recorded as if the model's own cells were there. Each helper that emits bytes also
 * updates the tracked attribute and cursor, or clears them when the outcome is uncertain.
 */
#include "host/TerminalRenderer.h"

#include <algorithm>
#include <utility>

namespace mentry::host {

namespace {

constexpr std::string_view kResetAttributes = "\x1b[0m";
constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";
constexpr std::string_view kResetScrollRegion = "\x1b[r";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kUnderlineCursor = "\x1b[4 q";
constexpr std::string_view kBlockCursor = "\x1b[2 q";

std::string cursorPosition(int row, int column) {
    if (row == 1 && column == 1) return "\x1b[H";
    return "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
}

}  // namespace

TerminalRenderer::TerminalRenderer(ColourForm form, GlyphTable glyphs, TerminalSize size)
    : form_(form), glyphs_(std::move(glyphs)), size_(size) {}

// Visibility and shape of the cursor stay known across a resize, so they are not sent again; the
// repaint itself resets attribute and position.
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

std::string TerminalRenderer::render(const ScreenState& screen) {
    std::string out;
    // A change in the model's dimensions also forces a repaint, since the shadow is indexed by its
    // column count.
    if (!painted_ || screen.rows != shadowRows_ || screen.columns != shadowColumns_) {
        repaint(screen, out);
    } else {
        scrollWindow(screen, out);
    }
    drawChangedCells(screen, out);
    placeCursor(screen, out);
    return out;
}

void TerminalRenderer::repaint(const ScreenState& screen, std::string& out) {
    shadowRows_ = screen.rows;
    shadowColumns_ = screen.columns;
    shadow_.assign(static_cast<std::size_t>(shadowRows_ * shadowColumns_), Cell{});
    // A default cell may equal a blank model cell, so the flag, not the contents, is what makes
    // the first pass draw it.
    known_.assign(shadow_.size(), false);
    // Cleared in the terminal's own colours, so that what lies beyond the model stays plain.
    out += kResetAttributes;
    out += kClearScreen;
    attribute_.reset();
    // The clear sequence homes the cursor first, so the cell at 1,1 needs no move.
    cursorAt_ = Position{1, 1};
    // Scrolls made before a repaint are already in the painted contents and must not be replayed.
    scrollsSeen_ = screen.windowScrolls;
    painted_ = true;
}

void TerminalRenderer::scrollWindow(const ScreenState& screen, std::string& out) {
    std::uint64_t scrolls = screen.windowScrolls - scrollsSeen_;
    // Updated ahead of the early returns, so that no scroll is counted twice.
    scrollsSeen_ = screen.windowScrolls;
    if (scrolls == 0) return;
    int top = std::max(screen.windowTop, 1);
    int bottom = std::min(screen.windowBottom, screen.rows);
    int height = bottom - top + 1;
    if (height <= 0) return;
    // Nothing of the old window is left after this many scrolls: 24 or more in a 24-row window
    // redraw it all.
    if (scrolls >= static_cast<std::uint64_t>(height)) {
        forgetRows(top, bottom);
        return;
    }
    int count = static_cast<int>(scrolls);
    // The terminal may be shorter than the window. With window rows 1-25, 20 terminal rows and 2
    // scrolls, rows 1-20 scroll on the terminal, while in the shadow rows 19 and 20 take over the
    // unknown state of rows 21 and 22 and so get redrawn.
    int lastShown = std::min(bottom, size_.rows);
    // The rows that scroll on the terminal; with fewer than two of them nothing needs scrolling,
    // the rows come in from off the terminal and are drawn afresh.
    if (lastShown - top + 1 >= 2) scrollTerminalRows(top, lastShown, count, out);
    shiftShadowUp(top, bottom, count);
}

void TerminalRenderer::scrollTerminalRows(int top, int bottom, int count, std::string& out) {
    // Plain attributes, so that the rows coming in are blank in the terminal's own colours also
    // beyond the model's columns.
    out += kResetAttributes;
    attribute_.reset();
    out += "\x1b[" + std::to_string(top) + ';' + std::to_string(bottom) + 'r';
    // A line feed scrolls the region only from its bottom row; higher up it would just move the
    // cursor.
    out += cursorPosition(bottom, 1);
    out.append(static_cast<std::size_t>(count), '\n');
    out += kResetScrollRegion;
    cursorAt_.reset();  // setting the region homes the cursor on some terminals, not on all
}

void TerminalRenderer::drawChangedCells(const ScreenState& screen, std::string& out) {
    int rows = std::min(shadowRows_, size_.rows);
    int columns = std::min(shadowColumns_, size_.columns);
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            Position at{row, column};
            std::size_t index = indexOf(at);
            const Cell& cell = screen.cell(row, column);
            // Skipped cells send nothing; the next drawn cell then finds the cursor elsewhere and
            // moves it.
            if (known_[index] && shadow_[index] == cell) continue;
            drawGlyph(at, cell.character, cell.attribute, out);
            shadow_[index] = cell;
            known_[index] = true;
        }
    }
}

// `attribute` nothing: in the terminal's current colours (the run-time texts).
void TerminalRenderer::drawGlyph(Position at, std::uint8_t character,
                                 std::optional<std::uint8_t> attribute, std::string& out) {
    moveTo(at, out);
    if (attribute) {
        out += sgrChange(attribute_, *attribute, form_);
        attribute_ = attribute;
    }
    out += glyphs_[character];
    // Where the cursor stands after the terminal's last column differs between terminals.
    if (at.column < size_.columns) {
        cursorAt_ = Position{at.row, at.column + 1};
    } else {
        cursorAt_.reset();
    }
}

void TerminalRenderer::moveTo(Position at, std::string& out) {
    // An unknown position equals no target, so the move is then sent.
    if (cursorAt_ == at) return;
    out += cursorPosition(at.row, at.column);
    cursorAt_ = at;
}

void TerminalRenderer::placeCursor(const ScreenState& screen, std::string& out) {
    // A full row (column 81) shows the cursor in the last column.
    Position at{screen.cursor.row, std::min(screen.cursor.column, screen.columns)};
    // A cursor that falls outside the terminal is hidden rather than shown at a wrong place.
    bool show = screen.cursor.visible && onTerminal(at);
    if (show) {
        moveTo(at, out);
        if (cursorShape_ != screen.cursor.shape) {
            out += screen.cursor.shape == CursorShape::LowerHalf ? kBlockCursor : kUnderlineCursor;
            cursorShape_ = screen.cursor.shape;
        }
    }
    if (cursorShown_ != show) {
        out += show ? kShowCursor : kHideCursor;
        cursorShown_ = show;
    }
}

std::string TerminalRenderer::directText(const ScreenState& screen, std::string_view bytes) {
    // Pending model changes go out first, so the text lands on an up-to-date screen.
    std::string out = render(screen);
    Position at{screen.cursor.row, screen.cursor.column};
    out += kResetAttributes;
    attribute_.reset();
    for (char byte : bytes) {
        auto character = static_cast<std::uint8_t>(byte);
        if (character == '\r') {
            at.column = 1;
        } else if (character == '\n') {
            lineFeed(screen, at, out);
        } else if (character == 0x07) {
            out += '\a';
        } else {
            // The wrap waits for the next printable character: text ending in column 80 of 80
            // causes no line feed, and a CR there returns to the same row.
            if (at.column > screen.columns) {
                at.column = 1;
                lineFeed(screen, at, out);
            }
            if (onTerminal(at)) {
                drawGlyph(at, character, std::nullopt, out);
                // Counted as shown: the text stays until the model writes over those cells.
                shadow_[indexOf(at)] = screen.cell(at.row, at.column);
                known_[indexOf(at)] = true;
            }
            // Characters off the terminal are not drawn but still advance the column, so wrapping
            // follows the model's width.
            ++at.column;
        }
    }
    return out;
}

// Only the tracked position moves; drawGlyph sends the actual cursor move when a character
// follows.
void TerminalRenderer::lineFeed(const ScreenState& screen, Position& at, std::string& out) {
    int top = std::max(screen.windowTop, 1);
    int bottom = std::min(screen.windowBottom, screen.rows);
    if (at.row < bottom) {
        ++at.row;
        return;
    }
    if (at.row == bottom) {
        int lastShown = std::min(bottom, size_.rows);
        if (lastShown - top + 1 >= 2) scrollTerminalRows(top, lastShown, 1, out);
        // The model did not scroll: what the terminal now shows counts as shown, so the next
        // render does not scroll the text back.
        adoptModelRows(screen, top, bottom);
    }
    // From below the window the position goes up to its last row without scrolling: row 25 with a
    // window of 1-24 becomes row 24.
    at.row = bottom;
}

// With the cursor at row 25, column 5 of a 25-row terminal the target is row 26, so a line feed on
// row 25 scrolls the terminal. The tracked state is left unchanged.
std::string TerminalRenderer::farewell(const ScreenState& screen) const {
    int row = screen.cursor.column == 1 ? screen.cursor.row : screen.cursor.row + 1;
    std::string out(kResetAttributes);
    if (row <= size_.rows) {
        out += cursorPosition(row, 1);
    } else {
        out += cursorPosition(size_.rows, 1);
        out += "\r\n";
    }
    return out;
}

// Before the first repaint the shadow has no rows, so no position qualifies.
bool TerminalRenderer::onTerminal(Position at) const {
    return at.row >= 1 && at.column >= 1 && at.row <= std::min(size_.rows, shadowRows_) &&
           at.column <= std::min(size_.columns, shadowColumns_);
}

// Positions count from 1 and are not checked here: with 80 columns, row 2, column 1 gives index
// 80.
std::size_t TerminalRenderer::indexOf(Position at) const {
    return static_cast<std::size_t>((at.row - 1) * shadowColumns_ + (at.column - 1));
}

void TerminalRenderer::forgetRows(int top, int bottom) {
    for (int row = top; row <= bottom; ++row)
        for (int column = 1; column <= shadowColumns_; ++column)
            known_[indexOf({row, column})] = false;
}

// Needs a count below the window's height. Rows are copied from the top down, so each source is
// read before it is overwritten: for rows 1-24 and count 3, row 1 takes row 4, row 21 takes row
// 24, and rows 22-24 become unknown.
void TerminalRenderer::shiftShadowUp(int top, int bottom, int count) {
    for (int row = top; row <= bottom - count; ++row) {
        for (int column = 1; column <= shadowColumns_; ++column) {
            std::size_t to = indexOf({row, column});
            std::size_t from = indexOf({row + count, column});
            shadow_[to] = shadow_[from];
            known_[to] = known_[from];
        }
    }
    forgetRows(bottom - count + 1, bottom);
}

void TerminalRenderer::adoptModelRows(const ScreenState& screen, int top, int bottom) {
    for (int row = top; row <= bottom; ++row) {
        for (int column = 1; column <= shadowColumns_; ++column) {
            Position at{row, column};
            // Cells off the terminal must stay unknown, or a later scroll would bring them in as
            // already drawn.
            if (!onTerminal(at)) continue;
            shadow_[indexOf(at)] = screen.cell(row, column);
            known_[indexOf(at)] = true;
        }
    }
}

}  // namespace mentry::host
