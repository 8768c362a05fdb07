#pragma once
// Turns the console model into terminal bytes. Keeps a shadow copy of what the terminal shows,
// the terminal's current attribute, cursor position, cursor visibility and shape, and writes only
// the difference. Of a blank cell only the background shows, so blanks are compared and drawn by
// their background alone, and runs of them are erased rather than written. Erasing relies on the
// terminal filling erased cells with the current background, as xterm-like terminals do.
// A terminal with fewer rows or columns than the model shows the part around the cursor (a view
// that follows it across rows and columns); one with more shows the model at its top left.
// Pure: no I/O; the caller writes the bytes.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "charset/GlyphTable.h"
#include "console/ScreenState.h"
#include "terminal/Sgr.h"

namespace mentry::terminal {

struct TerminalSize {
    int rows = 25;
    int columns = 80;
    bool operator==(const TerminalSize&) const = default;
};

class TerminalRenderer {
  public:
    TerminalRenderer(ColourForm form, const charset::GlyphTable& glyphs, TerminalSize size = {});

    // The bytes that make the terminal show `screen`. The first call, and the first after a
    // resize or `invalidate`, clears the terminal and then draws every cell the clear left wrong.
    std::string render(const console::ScreenState& screen);

    // The terminal has a new size; the next render repaints.
    void resize(TerminalSize size);
    // Nothing is known of the terminal any more (after the process was stopped and continued).
    void invalidate();

    // Attributes reset and the cursor at column 1 of the row below the last output (the cursor's
    // row itself when the cursor stands in column 1), scrolling the terminal when that row is
    // below its last one; the terminal erased, in its own background, from below that row and
    // below the last row that shows a character. `screen` is the one rendered last: of the rows
    // on the terminal, what they hold is known from their drawing, without a look at their cells.
    const std::string& farewell(const console::ScreenState& screen) const;

    TerminalSize size() const { return size_; }
    // The terminal bytes of each code page 437 byte's glyph.
    const charset::GlyphTable& glyphs() const { return glyphs_; }

  private:
    struct Position {
        int row = 1;
        int column = 1;
        bool operator==(const Position&) const = default;
    };

    void followCursor(const console::ScreenState& screen);
    void repaint(const console::ScreenState& screen, std::string& out);
    void scrollWindow(const console::ScreenState& screen, std::string& out);
    void scrollTerminalRows(int top, int bottom, int count, std::optional<std::uint8_t> fill,
                            std::string& out);
    void drawChangedCells(const console::ScreenState& screen, std::string& out);
    // The terminal's row shows the model's row as it is now.
    void noteRowDrawn(const console::ScreenState& screen, int row);
    void noteBlankRowsDrawn(const console::ScreenState& screen, int top, int last);
    bool rowsAsDrawn(const console::ScreenState& screen, int top, int last) const;
    void drawChangedRow(const console::ScreenState& screen, int row, std::string& out);
    // Draws the cells from column `from` to `columns` that the terminal does not show.
    void drawUnshownCells(const console::ScreenState& screen, int row, int from, int columns,
                          std::string& out);
    int drawBlankRun(const console::ScreenState& screen, Position start, int columns,
                     std::string& out);
    void drawCell(Position at, const console::Cell& cell, std::string& out);
    void eraseCells(Position start, int count, std::uint8_t attribute, std::string& out);
    void writeGlyph(Position at, std::uint8_t character, std::string& out);
    void setAttribute(std::uint8_t attribute, std::string& out);
    void moveTo(Position at, std::string& out);
    std::string moveSequence(std::optional<Position> from, Position to) const;
    std::string jumpSequence(std::optional<Position> from, Position to) const;
    std::optional<std::string> rewriteSequence(std::optional<Position> from, Position to) const;
    void placeCursor(const console::ScreenState& screen, std::string& out);

    bool isBlank(const console::Cell& cell) const { return blankGlyph_[cell.character]; }
    bool rowHasText(const console::Cell* cells, int count) const;
    bool shows(Position at, const console::Cell& wanted) const;
    int lastRowWithText(const console::ScreenState& screen) const;
    int firstUnshown(const console::ScreenState& screen, int row, int from, int columns) const;
    std::uint8_t blankAttribute(std::uint8_t wanted) const;
    static std::uint8_t clearAttribute(const console::ScreenState& screen, int background);
    int commonBlankBackground(const console::ScreenState& screen, int top, int bottom,
                              std::vector<int>* blankRows = nullptr) const;
    struct RowBlanks {
        std::array<int, 8> counts{};  // by background
        int uniform = -1;             // the background when every cell is a blank in it
    };
    RowBlanks blanksOfRow(const console::ScreenState& screen, int row) const;
    static int rowsRepeating(const console::ScreenState& screen, int row, int bottom);
    // Erasing a whole row or screen colours it up to the terminal's edge: only right when that
    // edge is the model's.
    bool terminalHasModelColumns() const { return size_.columns == shadowColumns_; }

    bool onTerminal(Position at) const;
    // The last model row the terminal shows, and the terminal row a model row is shown on.
    int lastShownRow() const { return std::min(shadowRows_, viewTop_ + size_.rows - 1); }
    int terminalRow(int modelRow) const { return modelRow - viewTop_ + 1; }
    // The same across: the last model column shown, and the terminal column of a model column.
    int lastShownColumn() const { return std::min(shadowColumns_, viewLeft_ + size_.columns - 1); }
    int terminalColumn(int modelColumn) const { return modelColumn - viewLeft_ + 1; }
    std::size_t indexOf(Position at) const;
    void forgetRows(int top, int bottom);
    void markErased(int top, int bottom);
    void shiftShadowUp(int top, int bottom, int count);
    void record(Position at, const console::Cell& shown);

    ColourForm form_;
    charset::GlyphTable glyphs_;
    // The bytes whose glyph is a blank: only their background shows.
    std::array<bool, 256> blankGlyph_{};
    TerminalSize size_;
    int viewTop_ = 1;   // the model row on the terminal's first row
    int viewLeft_ = 1;  // the model column in the terminal's first column

    // What the terminal shows of each model cell, with the attribute it really has there; cells
    // off the terminal are never known.
    int shadowRows_ = 0;
    int shadowColumns_ = 0;
    std::vector<console::Cell> shadow_;
    std::vector<std::uint8_t> known_;
    // The model cells each row was last drawn from, and whether the terminal row still shows
    // them (false once it was cleared, scrolled in or forgotten).
    std::vector<console::Cell> drawnFrom_;
    std::vector<std::uint8_t> rowDrawn_;
    // Whether the cells each row was last drawn from show a character: the farewell's answer for
    // the rows on the terminal.
    std::vector<std::uint8_t> drawnWithText_;
    int lastDrawnTextRow_ = 0;  // of the rows on the terminal, at the last render; 0: none
    bool painted_ = false;
    std::uint64_t scrollsSeen_ = 0;

    // The last farewell, made again only when the rows it names change.
    struct FarewellPlace {
        int row = 0;
        int eraseFrom = 0;
        int rows = 0;
        bool operator==(const FarewellPlace&) const = default;
    };
    mutable FarewellPlace farewellPlace_;
    mutable std::string farewell_;

    // The terminal's state; nothing while unknown.
    std::optional<std::uint8_t> attribute_;
    std::optional<Position> cursorAt_;
    std::optional<bool> cursorShown_;
    std::optional<console::CursorShape> cursorShape_;
};

}  // namespace mentry::terminal
