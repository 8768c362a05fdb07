#include "console/ConsoleOutput.h"

#include <algorithm>

#include "numtext/NumberText.h"
#include "runtime/RaiseError.h"

namespace mentry {

namespace {

constexpr std::uint8_t kBell = 0x07;
constexpr std::uint8_t kTab = 0x09;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kHome = 0x0B;
constexpr std::uint8_t kFormFeed = 0x0C;
constexpr std::uint8_t kReturn = 0x0D;
constexpr std::uint8_t kCursorRight = 0x1C;
constexpr std::uint8_t kCursorLeft = 0x1D;
constexpr std::uint8_t kCursorUp = 0x1E;
constexpr std::uint8_t kCursorDown = 0x1F;
constexpr std::size_t kLongText = 256;  // texts this long always start on a fresh row
constexpr int kTabStop = 8;
constexpr std::string_view kLineEndBytes = "\r\n";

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

template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// Spelled out for compilers that do not yet deduce an aggregate's template arguments.
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

// A number prints as its number text and one blank, which belongs to the item.
std::string itemText(const PrintItem& item) {
    return std::visit(Overloaded{[](std::string_view text) { return std::string(text); },
                                 [](auto number) { return numberToText(number) + ' '; }},
                      item);
}

}  // namespace

ConsoleOutput::ConsoleOutput(TextScreen& screen, ConsoleDevice& device)
    : screen_(screen), device_(device), outputIsScreen_(device.outputIsScreen()) {}

void ConsoleOutput::printItem(const PrintItem& item, FollowUp followUp) {
    const std::string text = itemText(item);
    if (target_ != 0) {
        printToChannel(text, followUp);
        return;
    }
    if (needsLineEndFirst(text.size())) consoleLineEnd();
    writeConsoleText(text);
    if (followUp == FollowUp::LineEnd) {
        consoleLineEnd();
        endPrintStatement();
    }
}

bool ConsoleOutput::needsLineEndFirst(std::size_t length) const {
    const int column = currentColumn();
    if (length == 0 || column <= 1) return false;
    const long remaining = static_cast<long>(screen_.state().outputWidth) - (column - 1);
    return static_cast<long>(length) > remaining || length >= kLongText;
}

void ConsoleOutput::printToChannel(std::string_view text, FollowUp followUp) {
    channels_->writeToChannel(target_, text);
    if (followUp == FollowUp::LineEnd) {
        channels_->writeToChannel(target_, kLineEndBytes);
        endPrintStatement();
    }
}

void ConsoleOutput::endPrintStatement() {
    target_ = 0;
}

void ConsoleOutput::selectOutputChannel(int channel) {
    if (channels_ == nullptr) raiseError(errc::BadFileNameOrNumber);
    channels_->checkOutputChannel(channel);
    target_ = channel;
}

void ConsoleOutput::writeConsoleText(std::string_view text) {
    if (!outputIsScreen_) {
        std::string out;
        out.reserve(text.size());
        for (char byte : text)
            appendRedirected(out, static_cast<std::uint8_t>(byte));
        device_.writeOutput(out);
        return;
    }
    while (!text.empty()) {
        const auto performed = std::find_if(text.begin(), text.end(), [](char byte) {
            return isPerformed(static_cast<std::uint8_t>(byte));
        });
        const auto glyphCount = static_cast<std::size_t>(performed - text.begin());
        writeGlyphRun(text.substr(0, glyphCount));
        text.remove_prefix(glyphCount);
        if (!text.empty()) {
            writeConsoleByte(static_cast<std::uint8_t>(text.front()));
            text.remove_prefix(1);
        }
    }
}

void ConsoleOutput::writeGlyphRun(std::string_view glyphs) {
    ScreenState& screen = state();
    while (!glyphs.empty()) {
        if (screen.cursor.column > screen.outputWidth) consoleLineEnd();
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

void ConsoleOutput::writeConsoleByte(std::uint8_t byte) {
    if (!outputIsScreen_) {
        writeRedirected(byte);
        return;
    }
    ScreenState& screen = state();
    switch (byte) {
        case kBell:
            bell();
            break;
        case kTab:
            writeTab();
            break;
        case kLineFeed:
        case kReturn:
            consoleLineEnd();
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

void ConsoleOutput::writeGlyph(std::uint8_t byte) {
    if (!outputIsScreen_) {
        writeRedirected(byte);
        return;
    }
    putGlyph(byte);
    state().cursor.visible = false;
}

void ConsoleOutput::putGlyph(std::uint8_t byte) {
    ScreenState& screen = state();
    if (screen.cursor.column > screen.outputWidth) consoleLineEnd();
    screen.cell(screen.cursor.row, screen.cursor.column) = Cell{byte, screen.attribute};
    ++screen.cursor.column;
}

void ConsoleOutput::writeTab() {
    constexpr std::uint8_t kBlank = 0x20;
    putGlyph(kBlank);
    while ((state().cursor.column - 1) % kTabStop != 0)
        putGlyph(kBlank);
}

// The cursor keys of printed text move within the window and never scroll it.
void ConsoleOutput::moveCursor(std::uint8_t direction) {
    ScreenState& screen = state();
    ConsoleCursor& cursor = screen.cursor;
    switch (direction) {
        case kCursorRight:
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

void ConsoleOutput::consoleLineEnd() {
    if (!outputIsScreen_) {
        device_.writeOutput(kLineEndBytes);
        redirectedColumn_ = 1;
        return;
    }
    ScreenState& screen = state();
    screen.cursor.column = 1;
    if (screen.cursor.row < screen.windowBottom) {
        ++screen.cursor.row;
    } else {
        screen.cursor.row = screen.windowBottom;
        screen_.scrollWindow();
    }
    screen.cursor.visible = false;
}

void ConsoleOutput::bell() {
    device_.bell();
    ++state().bells;
}

void ConsoleOutput::writeDirect(std::string_view bytes) {
    if (!outputIsScreen_) {
        device_.writeOutput(bytes);
        for (char byte : bytes)
            advanceRedirectedColumn(static_cast<std::uint8_t>(byte));
        return;
    }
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

void ConsoleOutput::directLineFeed() {
    ScreenState& screen = state();
    if (screen.cursor.row < screen.windowBottom) {
        ++screen.cursor.row;
    } else if (screen.cursor.row == screen.windowBottom) {
        screen_.scrollWindow();
    } else {
        screen.cursor.row = screen.windowBottom;
    }
}

void ConsoleOutput::writeRedirected(std::uint8_t byte) {
    std::string out;
    appendRedirected(out, byte);
    device_.writeOutput(out);
}

// Line ends go out as CR LF; every other byte as it is.
void ConsoleOutput::appendRedirected(std::string& out, std::uint8_t byte) {
    if (byte == kReturn || byte == kLineFeed) {
        out += kLineEndBytes;
    } else {
        out += static_cast<char>(byte);
    }
    advanceRedirectedColumn(byte);
}

void ConsoleOutput::advanceRedirectedColumn(std::uint8_t byte) {
    if (byte == kTab) {
        redirectedColumn_ = ((redirectedColumn_ - 1) / kTabStop + 1) * kTabStop + 1;
    } else if (byte >= kLineFeed && byte <= kReturn) {
        redirectedColumn_ = 1;
    } else {
        ++redirectedColumn_;
    }
}

int ConsoleOutput::currentColumn() const {
    return outputIsScreen_ ? screen_.state().cursor.column : redirectedColumn_;
}

}  // namespace mentry
