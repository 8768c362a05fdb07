// A stand-in for the program on a pseudo-terminal: a hand-made console model shown through the
// real terminal device, changed by keys, until 'q' ends it in order (or a signal ends it).
//   rows 1-8: the 256 code page 437 glyphs, 32 per row; row 9: the 16 foreground colours;
//   row 10: the 8 backgrounds; row 11: a blinking red cell; row 12: a prompt with the cursor;
//   row 25: the key-label line.
// Keys: s scroll the window, i/o block/underline cursor, h/v hide/show it, b bell, c crash,
// p from then on poll for keys as a loop that waits for one key does, anything else is echoed at
// the cursor. Redirected input is copied to row 13 (and to a redirected output) until it ends.
#include <csignal>
#include <string>

#include "console/ScreenState.h"
#include "terminal/TerminalDevice.h"

namespace {

using mentry::console::Cell;
using mentry::console::CursorShape;
using mentry::console::ScreenState;

void put(ScreenState& screen, int row, int column, std::string_view text, std::uint8_t attribute) {
    for (char c : text)
        screen.cell(row, column++) = Cell{static_cast<std::uint8_t>(c), attribute};
}

ScreenState probeScreen() {
    ScreenState screen;
    for (int byte = 0; byte < 256; ++byte)
        screen.cell(1 + byte / 32, 1 + byte % 32) = Cell{static_cast<std::uint8_t>(byte), 0x07};
    for (int colour = 0; colour < 16; ++colour)
        screen.cell(9, 1 + colour) = Cell{'#', static_cast<std::uint8_t>(colour)};
    for (int colour = 0; colour < 8; ++colour)
        screen.cell(10, 1 + colour) = Cell{'b', static_cast<std::uint8_t>(colour << 4 | 0x0F)};
    screen.cell(11, 1) = Cell{'B', 0x84};
    screen.cell(11, 2) = Cell{'N', 0x04};
    put(screen, 12, 1, "Nimi: ", 0x0F);
    for (int key = 1; key <= 10; ++key)
        put(screen, 25, 1 + (key - 1) * 8, std::to_string(key), 0x07);
    screen.cursor = mentry::console::ConsoleCursor{12, 7, true, CursorShape::Underline};
    return screen;
}

void scrollWindow(ScreenState& screen) {
    for (int row = screen.windowTop; row < screen.windowBottom; ++row)
        for (int column = 1; column <= screen.columns; ++column)
            screen.cell(row, column) = screen.cell(row + 1, column);
    for (int column = 1; column <= screen.columns; ++column)
        screen.cell(screen.windowBottom, column) = Cell{0x20, 0x07};
    ++screen.windowScrolls;
    put(screen, screen.windowBottom, 1, "scrolled", 0x0E);
    if (screen.cursor.row > screen.windowTop) --screen.cursor.row;
}

// One key's effect; false when the probe should end.
bool apply(ScreenState& screen, mentry::terminal::TerminalDevice& device,
           const mentry::keys::KeyPress& key) {
    if (key.kind == mentry::keys::KeyPress::Kind::Unreported || key.bytes.size() != 1) return true;
    char c = key.bytes[0];
    switch (c) {
        case 'q':
            return false;
        case 's':
            scrollWindow(screen);
            break;
        case 'i':
            screen.cursor.shape = CursorShape::LowerHalf;
            break;
        case 'o':
            screen.cursor.shape = CursorShape::Underline;
            break;
        case 'h':
            screen.cursor.visible = false;
            break;
        case 'v':
            screen.cursor.visible = true;
            break;
        case 'b':
            device.bell();
            break;
        case 'c':
            std::raise(SIGSEGV);
            break;
        default:
            screen.cell(screen.cursor.row, screen.cursor.column) =
                Cell{static_cast<std::uint8_t>(c), 0x0F};
            ++screen.cursor.column;
    }
    return true;
}

// Redirected input: its bytes go on row 13, and to a redirected output as they are.
void copyInput(ScreenState& screen, mentry::terminal::TerminalDevice& device) {
    int column = 1;
    while (auto byte = device.readInputByte()) {
        if (column <= screen.columns) screen.cell(13, column++) = Cell{*byte, 0x07};
        if (!device.outputIsScreen()) device.writeOutput(std::string(1, static_cast<char>(*byte)));
    }
}

}  // namespace

int main() {
    mentry::terminal::TerminalDevice device;
    device.start();
    ScreenState screen = probeScreen();
    if (!device.inputIsKeyboard()) {
        copyInput(screen, device);
        device.finish(screen);
        return 0;
    }
    bool polling = false;
    for (;;) {
        device.present(screen);
        auto key = device.nextKey(!polling);
        if (polling && !key) device.awaitInput();
        if (key && key->kind == mentry::keys::KeyPress::Kind::Key && key->bytes == "p") {
            polling = true;
            put(screen, 13, 1, "polling", 0x07);
            continue;
        }
        if (key && !apply(screen, device, *key)) break;
    }
    device.finish(screen);
    return 0;
}
