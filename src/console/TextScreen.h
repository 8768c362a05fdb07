#pragma once
// The text screen: screen modes with their geometry, colours and the attribute byte, clearing,
// the key-label line on the last row, and taking the screen over and handing it back.
#include <cstdint>
#include <functional>
#include <optional>

#include "console/ScreenState.h"

namespace mentry::console {

// The screen modes by number: colour text, and the graphics modes of 80 x 30 cells (two colours,
// sixteen) and of 40 x 25 cells.
inline constexpr int kTextMode = 0;
inline constexpr int kTwoColourGraphicsMode = 11;
inline constexpr int kGraphicsMode = 12;
inline constexpr int kNarrowGraphicsMode = 13;

// Foreground colour numbers: the sixteen colours, and 16 added for blinking.
namespace colour {
inline constexpr int kRed = 4;
inline constexpr int kLightGrey = 7;  // the text mode's own colour
inline constexpr int kBrightWhite = 15;
inline constexpr int kBlink = 16;
}  // namespace colour

class TextScreen {
  public:
    // `displayOffers(mode)` tells whether the display can show graphics mode 11, 12 or 13; a
    // terminal offers them all (nothing is ever drawn in them).
    explicit TextScreen(std::function<bool(int)> displayOffers = [](int) { return true; });

    ScreenState& state() { return state_; }
    const ScreenState& state() const { return state_; }

    // Each of these raises IllegalFunctionCall for an argument out of range and then changes
    // nothing.
    void setScreenMode(int mode);
    void setColour(std::optional<int> foreground, std::optional<int> background = std::nullopt,
                   std::optional<int> border = std::nullopt);
    void clearScreen(int option = -1);  // -1: no option given

    void toggleKeyLabels();
    // Records the start state (80 x 25 colour text on a terminal) without clearing anything. The
    // cells and the cursor stay as the host left them in the model; a cursor on the last row is
    // put on the last row of the window.
    void adoptStartScreen();
    // Returns the display to the recorded start state; key labels end switched off.
    void restoreStartScreen();

    // Blanks in the current attribute, or the key-label line when the labels are on.
    void refreshLastRow();
    // Rows windowTop+1..windowBottom move up one; the new bottom row is blank in the attribute.
    void scrollWindow();

  private:
    void switchDisplay(int mode, int columns, int rows, int foreground);
    void blankRows(int first, int last, std::uint8_t attribute);

    std::function<bool(int)> displayOffers_;
    ScreenState state_;
    int startMode_ = 0;
    int startColumns_ = 80;
    int startRows_ = 25;
    CursorShape startShape_ = CursorShape::Underline;
};

}  // namespace mentry::console
