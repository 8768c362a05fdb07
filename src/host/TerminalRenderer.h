#pragma once
// Turns the console model into terminal bytes. Keeps a shadow copy of what the terminal shows,
// the terminal's current attribute, cursor position, cursor visibility and shape, and writes only
// the difference. Pure: no I/O; the caller writes the bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/ScreenState.h"
#include "host/GlyphTable.h"
#include "host/Sgr.h"

namespace mentry::host {

struct TerminalSize {
    int rows = 25;
    int columns = 80;
    bool operator==(const TerminalSize&) const = default;
};

class TerminalRenderer {
  public:
    TerminalRenderer(ColourForm form, GlyphTable glyphs, TerminalSize size = {});

    // The bytes that make the terminal show `screen`. The first call, and the first after a
    // resize or `invalidate`, clears the terminal and paints every cell.
    std::string render(const ScreenState& screen);

    // The terminal has a new size; the next render repaints.
    void resize(TerminalSize size);
    // Nothing is known of the terminal any more (after the process was stopped and continued).
    void invalidate();

    // Text that goes to the terminal past the model (the run-time texts): written at the model's
    // cursor in the terminal's own colours, CR and LF moving on, a line feed on the window's last
    // row scrolling the window. What it covers stays until the model changes those cells.
    std::string directText(const ScreenState& screen, std::string_view bytes);

    // Attributes reset and the cursor at column 1 of the row below the last output (the cursor's
    // row itself when the cursor stands in column 1), scrolling the terminal when that row is
    // below its last one.
    std::string farewell(const ScreenState& screen) const;

    TerminalSize size() const { return size_; }

  private:
    struct Position {
        int row = 1;
        int column = 1;
        bool operator==(const Position&) const = default;
    };

    void repaint(const ScreenState& screen, std::string& out);
    void scrollWindow(const ScreenState& screen, std::string& out);
    void scrollTerminalRows(int top, int bottom, int count, std::string& out);
    void drawChangedCells(const ScreenState& screen, std::string& out);
    void drawGlyph(Position at, std::uint8_t character, std::optional<std::uint8_t> attribute,
                   std::string& out);
    void moveTo(Position at, std::string& out);
    void placeCursor(const ScreenState& screen, std::string& out);
    void lineFeed(const ScreenState& screen, Position& at, std::string& out);

    bool onTerminal(Position at) const;
    std::size_t indexOf(Position at) const;
    void forgetRows(int top, int bottom);
    void shiftShadowUp(int top, int bottom, int count);
    void adoptModelRows(const ScreenState& screen, int top, int bottom);

    ColourForm form_;
    GlyphTable glyphs_;
    TerminalSize size_;

    // What the terminal shows of each model cell; cells off the terminal are never known.
    int shadowRows_ = 0;
    int shadowColumns_ = 0;
    std::vector<Cell> shadow_;
    std::vector<bool> known_;
    bool painted_ = false;
    std::uint64_t scrollsSeen_ = 0;

    // The terminal's state; nothing while unknown.
    std::optional<std::uint8_t> attribute_;
    std::optional<Position> cursorAt_;
    std::optional<bool> cursorShown_;
    std::optional<CursorShape> cursorShape_;
};

}  // namespace mentry::host
