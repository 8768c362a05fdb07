/*
 * Changes the display state in answer to requests for a mode, a colour or a clear, and keeps what
 * is needed to hand the screen back. Requests are checked in full before the first write, so a
 * rejected one leaves the state as it was. Mode changes and the return to the start screen go
 * through switchDisplay, which rebuilds geometry, colours and cells together. The last row lies
 * outside the window these functions set up and is redrawn by refreshLastRow, which reads the
 * current attribute and label flag, so both must be up to date before it runs.
 */
#include "console/TextScreen.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "runtime/RaiseError.h"

namespace mentry::console {

using runtime::raiseError;

namespace {

constexpr std::uint8_t kBlank = 0x20;
constexpr std::uint8_t kSwitchAttribute = 0x07;  // what a mode switch leaves in every cell
constexpr int kLabelWidth = 8;                   // columns per function-key label
constexpr int kLastByte = 255;
constexpr int kLastForeground = 31;
constexpr int kLastBackground = 15;
constexpr int kLastBorder = 15;
constexpr int kNarrowColumns = 40;

// Describes a mode as cells, not pixels; the geometry goes straight into the display state.
struct ModeLayout {
    int columns;
    int rows;
    int foreground;  // the mode's default colour after the switch
};

// Text mode keeps a 40-column screen narrow; every other mode has fixed cells.
std::optional<ModeLayout> layoutOf(int mode, int fromColumns) {
    switch (mode) {
        case kTextMode:
            return ModeLayout{fromColumns == kNarrowColumns ? kNarrowColumns : 80, 25,
                              colour::kLightGrey};
        case kTwoColourGraphicsMode:
            return ModeLayout{80, 30, 1};
        case kGraphicsMode:
            return ModeLayout{80, 30, colour::kBrightWhite};
        case kNarrowGraphicsMode:
            return ModeLayout{kNarrowColumns, 25, colour::kBrightWhite};
        default:
            return std::nullopt;
    }
}

void requireAtMost(int value, int limit) {
    if (value < 0 || value > limit) raiseError(runtime::errc::IllegalFunctionCall);
}

// An argument that was not given passes, since setColour then keeps the current value.
void requireArgument(const std::optional<int>& value, int limit) {
    if (value) {
        requireAtMost(*value, kLastByte);
        requireAtMost(*value, limit);
    }
}

}  // namespace

TextScreen::TextScreen(std::function<bool(int)> displayOffers)
    : displayOffers_(std::move(displayOffers)) {}

void TextScreen::setScreenMode(int mode) {
    requireAtMost(mode, kLastByte);
    // Asking for the current mode does nothing at all: the cells, colours and cursor stay.
    if (mode == state_.modeNumber) return;
    const std::optional<ModeLayout> layout = layoutOf(mode, state_.columns);
    // Text mode is accepted without asking the display. The lines below use the layout unchecked,
    // so they rely on raiseError not returning.
    if (!layout || (mode != 0 && !displayOffers_(mode)))
        raiseError(runtime::errc::IllegalFunctionCall);
    switchDisplay(mode, layout->columns, layout->rows, layout->foreground);
}

void TextScreen::switchDisplay(int mode, int columns, int rows, int foreground) {
    state_.modeNumber = mode;
    state_.columns = columns;
    state_.rows = rows;
    state_.windowTop = 1;
    state_.windowBottom = rows - 1;
    state_.outputWidth = columns;
    state_.foreground = foreground;
    state_.background = 0;
    state_.border = 0;
    state_.attribute = composeAttribute(foreground, 0);
    // The cells get 0x07 whatever the new colour is, while the last row is then blanked in the new
    // attribute: after a switch to mode 12 that row has 0x0F and the others 0x07.
    state_.cells.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns),
                        Cell{kBlank, kSwitchAttribute});
    // Must follow the new geometry, attribute and cells, because it writes through all three.
    refreshLastRow();
    state_.cursor.row = state_.windowTop;
    state_.cursor.column = 1;
    state_.cursor.visible = false;
}

void TextScreen::setColour(std::optional<int> foreground, std::optional<int> background,
                           std::optional<int> border) {
    // A call with no argument at all is an error, not a request to keep everything.
    if (!foreground && !background && !border) raiseError(runtime::errc::IllegalFunctionCall);
    requireArgument(foreground, kLastForeground);
    requireArgument(background, kLastBackground);
    requireArgument(border, kLastBorder);
    state_.foreground = foreground.value_or(state_.foreground);
    state_.background = background.value_or(state_.background);
    state_.border = border.value_or(state_.border);
    // Cells already written keep their colours; later ones take this byte. Foreground 20 on
    // background 9 gives 0x94: blink 0x80, background 9 modulo 8 = 1 in the upper bits, foreground
    // 4.
    state_.attribute = composeAttribute(state_.foreground, state_.background);
}

void TextScreen::clearScreen(int option) {
    constexpr int kLowest = -32768;
    constexpr int kHighest = 0xFFFF;
    // Checked before the cast, which would otherwise wrap 65536 round to a valid 0.
    if (option < kLowest || option > kHighest) raiseError(runtime::errc::IllegalFunctionCall);
    // The option is a 16-bit value: -1 (0xFFFF) is "no option".
    const auto value = static_cast<std::uint16_t>(option);
    switch (value) {
        case 0xFFFF:
            blankRows(state_.windowTop, state_.windowBottom, state_.attribute);
            refreshLastRow();
            break;
        case 0:
            // Covers the rows outside the text window too, though the cursor still goes to the top
            // of the window, not to row 1.
            blankRows(1, state_.rows - 1, state_.attribute);
            refreshLastRow();
            break;
        case 1:
            // Returns before the cursor is touched, unlike the other options that are accepted.
            return;  // the graphics viewport: nothing is ever drawn there
        case 2:
            // Leaves the last row as it is, with no refresh.
            blankRows(state_.windowTop, state_.windowBottom, state_.attribute);
            break;
        default:
            raiseError(runtime::errc::IllegalFunctionCall);
    }
    state_.cursor.row = state_.windowTop;
    state_.cursor.column = 1;
    state_.cursor.visible = false;
}

void TextScreen::toggleKeyLabels() {
    state_.keyLabelsOn = !state_.keyLabelsOn;
    refreshLastRow();
}

void TextScreen::adoptStartScreen() {
    state_.modeNumber = 0;
    // Keeps the cells that are there and fills up with default blanks if there are too few. The
    // host must have set rows, columns and cursor before this call.
    state_.cells.resize(static_cast<std::size_t>(state_.rows) *
                        static_cast<std::size_t>(state_.columns));
    state_.windowTop = 1;
    state_.windowBottom = state_.rows - 1;
    state_.outputWidth = state_.columns;
    state_.foreground = 7;
    state_.background = 0;
    state_.border = 0;
    state_.attribute = composeAttribute(7, 0);
    state_.keyLabelsOn = false;
    ConsoleCursor& cursor = state_.cursor;
    // A cursor on row 25 of 25 moves to row 24. The clamp needs a low bound not above the high
    // one, so the screen must have at least two rows.
    cursor.row = std::clamp(cursor.row, state_.windowTop, state_.windowBottom);
    cursor.column = std::clamp(cursor.column, 1, state_.columns);
    cursor.visible = false;
    // Recorded last, once the mode is set; restoreStartScreen compares against these values.
    startMode_ = state_.modeNumber;
    startColumns_ = state_.columns;
    startRows_ = state_.rows;
    startShape_ = cursor.shape;
}

void TextScreen::restoreStartScreen() {
    const bool sameScreen = state_.modeNumber == startMode_ && state_.columns == startColumns_ &&
                            state_.rows == startRows_;
    // With the same mode and size nothing is cleared, so the program's last text stays on the
    // screen.
    if (!sameScreen) {
        const std::optional<ModeLayout> layout = layoutOf(startMode_, startColumns_);
        // The size comes from the recorded start, not from the layout, which gives only the
        // default colour.
        switchDisplay(startMode_, startColumns_, startRows_, layout ? layout->foreground : 7);
    }
    state_.cursor.shape = startShape_;
    state_.cursor.visible = true;
    // A switch above redraws the labels if they were on, so they are taken off after it.
    if (state_.keyLabelsOn) {
        state_.keyLabelsOn = false;
        refreshLastRow();
    }
}

void TextScreen::refreshLastRow() {
    const int row = state_.rows;
    blankRows(row, row, state_.attribute);
    if (!state_.keyLabelsOn) return;
    // As many labels as fit: ten on 80 columns, five on 40. Key 10 starts at column 73. Only the
    // characters are set, as the blanking has already given the row its attribute.
    for (int key = 1; key <= state_.columns / kLabelWidth; ++key) {
        const std::string number = std::to_string(key);
        const int column = (key - 1) * kLabelWidth + 1;
        for (std::size_t i = 0; i < number.size(); ++i) {
            state_.cell(row, column + static_cast<int>(i)).character =
                static_cast<std::uint8_t>(number[i]);
        }
    }
}

void TextScreen::scrollWindow() {
    const int top = state_.windowTop;
    const int bottom = state_.windowBottom;
    const auto rowStart = [this](int row) {
        return state_.cells.begin() + static_cast<std::ptrdiff_t>(row - 1) * state_.columns;
    };
    // Copying forward suits the overlap, because the target starts before the source. For rows 1
    // to 24 of 80 columns, cells 80 to 1919 move to 0. A window of one row copies nothing and is
    // just blanked.
    std::copy(rowStart(top + 1), rowStart(bottom + 1), rowStart(top));
    blankRows(bottom, bottom, state_.attribute);
    ++state_.windowScrolls;
}

// The rows lie one after the other in the cells: the first is blanked, the others are copies of
// it (every screen of the dialogue starts with a clear).
void TextScreen::blankRows(int first, int last, std::uint8_t attribute) {
    // An empty range is accepted and changes nothing.
    if (first > last) return;
    const auto row = state_.cells.begin() + std::ptrdiff_t{first - 1} * state_.columns;
    std::fill_n(row, state_.columns, Cell{kBlank, attribute});
    for (int next = first + 1; next <= last; ++next)
        std::copy_n(row, state_.columns,
                    state_.cells.begin() + std::ptrdiff_t{next - 1} * state_.columns);
}

}  // namespace mentry::console
