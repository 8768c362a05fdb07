/*
 * Prints text into the cells of the display state. writeText cuts its input into runs of plain
 * glyphs, stored a row at a time, and single control bytes, which writeByte carries out.
 * writeDirect is a second path: it acts on carriage return and line feed alone and hands the
 * finished screen to the device itself. Both share the cursor, which may stand one column past the
 * output width; the row is then full and the wrap waits for the next glyph. Scrolling and clearing
 * are left to the text screen.
 */
#include <algorithm>

#include "console/ConsoleBytes.h"
#include "console/ConsoleSink.h"

namespace mentry::console {

using namespace console_bytes;

namespace {

// The bytes that do something on the screen; every other byte shows as its glyph.
bool isPerformed(std::uint8_t byte) {
    switch (byte) {
        case kBell:
        case kTab:
        case kLineFeed:
        case kHome:
        case kFormFeed:
        case kReturn:
        case kCursorRight:
        case kCursorLeft:
        case kCursorUp:
        case kCursorDown:
            return true;
        default:
            return false;
    }
}

}  // namespace

void ScreenSink::writeText(std::string_view text) {
    while (!text.empty()) {
        const auto* const performed = std::find_if(text.begin(), text.end(), [](char byte) {
            return isPerformed(static_cast<std::uint8_t>(byte));
        });
        const auto glyphCount = static_cast<std::size_t>(performed - text.begin());
        // The run is empty when the text starts with a control byte or has two in a row; nothing
        // is stored then.
        writeGlyphRun(text.substr(0, glyphCount));
        text.remove_prefix(glyphCount);
        if (!text.empty()) {
            writeByte(static_cast<std::uint8_t>(text.front()));
            text.remove_prefix(1);
        }
    }
}

void ScreenSink::writeGlyphRun(std::string_view glyphs) {
    ScreenState& screen = state();
    while (!glyphs.empty()) {
        // The wrap happens here, not when the last cell is filled: 80 glyphs on an 80-column row
        // leave the cursor at column 81 without a scroll, and a return after them starts one new
        // row, not two.
        if (screen.cursor.column > screen.outputWidth) lineEnd();
        // At least 1 after the wrap above, so the loop always advances; at column 78 of 80 there
        // is room for 3 glyphs.
        const auto room = static_cast<std::size_t>(screen.outputWidth - screen.cursor.column + 1);
        const std::size_t count = std::min(room, glyphs.size());
        Cell* cell = &screen.cell(screen.cursor.row, screen.cursor.column);
        for (std::size_t i = 0; i < count; ++i) {
            cell[i] = Cell{static_cast<std::uint8_t>(glyphs[i]), screen.attribute};
        }
        screen.cursor.column += static_cast<int>(count);
        glyphs.remove_prefix(count);
    }
    screen.cursor.visible = false;
}

void ScreenSink::writeByte(std::uint8_t byte) {
    ScreenState& screen = state();
    switch (byte) {
        case kBell:
            device_.bell();
            break;
        case kTab:
            writeTab();
            break;
        // Either byte is a whole line end, so a CR LF pair in printed text makes two.
        case kLineFeed:
        case kReturn:
            lineEnd();
            break;
        case kHome:
            screen.cursor.row = screen.windowTop;
            screen.cursor.column = 1;
            break;
        case kFormFeed:
            screen_.clearScreen();
            break;
        case kCursorRight:
        case kCursorLeft:
        case kCursorUp:
        case kCursorDown:
            moveCursor(byte);
            break;
        default:
            putGlyph(byte);
    }
    screen.cursor.visible = false;
}

// Stores a control byte as its glyph too, where writeByte would carry it out.
void ScreenSink::writeGlyph(std::uint8_t byte) {
    putGlyph(byte);
    state().cursor.visible = false;
}

void ScreenSink::putGlyph(std::uint8_t byte) {
    ScreenState& screen = state();
    if (screen.cursor.column > screen.outputWidth) lineEnd();
    screen.cell(screen.cursor.row, screen.cursor.column) = Cell{byte, screen.attribute};
    ++screen.cursor.column;
}

void ScreenSink::writeTab() {
    constexpr std::uint8_t kBlank = 0x20;
    // One blank goes out before the test, so a tab from a tab stop moves on to the next stop.
    putGlyph(kBlank);
    while ((state().cursor.column - 1) % kTabStop != 0)
        putGlyph(kBlank);
}

// The cursor keys of printed text move within the window and never scroll it.
void ScreenSink::moveCursor(std::uint8_t direction) {
    ScreenState& screen = state();
    ConsoleCursor& cursor = screen.cursor;
    switch (direction) {
        case kCursorRight:
            // A cursor waiting past a full row fails this test as well and goes to column 1 of the
            // next row; on the bottom row it stays where it is.
            if (cursor.column < screen.outputWidth) {
                ++cursor.column;
            } else if (cursor.row < screen.windowBottom) {
                ++cursor.row;
                cursor.column = 1;
            }
            break;
        case kCursorLeft:
            if (cursor.column > 1) {
                --cursor.column;
            } else if (cursor.row > screen.windowTop) {
                --cursor.row;
                cursor.column = screen.outputWidth;
            }
            break;
        case kCursorUp:
            if (cursor.row > screen.windowTop) --cursor.row;
            break;
        default:
            if (cursor.row < screen.windowBottom) ++cursor.row;
    }
}

void ScreenSink::lineEnd() {
    ScreenState& screen = state();
    screen.cursor.column = 1;
    // A cursor below the window takes the other branch: it is put on the bottom row and the window
    // scrolls.
    if (screen.cursor.row < screen.windowBottom) {
        ++screen.cursor.row;
    } else {
        screen.cursor.row = screen.windowBottom;
        screen_.scrollWindow();
    }
    screen.cursor.visible = false;
}

// Return changes the column alone and line feed the row alone, so a new line needs both. The bytes
// go through the model first and are presented once, after the last one.
void ScreenSink::writeDirect(std::string_view bytes) {
    ScreenState& screen = state();
    ConsoleCursor& cursor = screen.cursor;
    for (char text : bytes) {
        const auto byte = static_cast<std::uint8_t>(text);
        if (byte == kReturn) {
            cursor.column = 1;
        } else if (byte == kLineFeed) {
            directLineFeed();
        } else {
            if (cursor.column > screen.outputWidth) {
                cursor.column = 1;
                directLineFeed();
            }
            // These texts take the colours their cells already have.
            screen.cell(cursor.row, cursor.column).character = byte;
            ++cursor.column;
        }
    }
    cursor.visible = false;
    device_.present(screen);
}

void ScreenSink::directLineFeed() {
    ScreenState& screen = state();
    if (screen.cursor.row < screen.windowBottom) {
        ++screen.cursor.row;
    } else if (screen.cursor.row == screen.windowBottom) {
        // The cursor stays on the bottom row while the text moves up beneath it.
        screen_.scrollWindow();
    } else {
        // From below the window the cursor just steps back onto its bottom row; unlike lineEnd,
        // this does not scroll.
        screen.cursor.row = screen.windowBottom;
    }
}

}  // namespace mentry::console
