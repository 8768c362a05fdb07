#pragma once
// src/lineeditor/: the line editor, its edit buffer (EditBuffer.h) and its key table
// (EditAction.h). Stands on the console, whose screen, output and input it edits on.
// The line editor: one answer of up to 255 bytes, typed and edited at the cursor.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/ConsoleDevice.h"
#include "console/ConsoleOutput.h"
#include "console/RedirectedInput.h"
#include "console/TextScreen.h"
#include "lineeditor/EditAction.h"
#include "lineeditor/EditBuffer.h"
#include "runtime/EndOutcomes.h"

namespace mentry::lineeditor {

class LineEditor {
  public:
    LineEditor(console::TextScreen& screen, console::ConsoleOutput& output,
               console::ConsoleDevice& device, console::RedirectedInput& input)
        : screen_(screen), output_(output), device_(device), input_(input) {}

    // Returns at Enter; Ctrl-C throws BreakOutcome, for the break end. Redirected input that
    // ends after some bytes of a line ends the line; before any byte, it raises
    // InputPastEndOfFile. A byte of `refused` that would be typed into the text (as a key, a
    // character or a byte of redirected input) beeps instead: bytes the caller cannot store.
    // `startText` is the answer to begin with: from the keyboard it stands in the editor with the
    // cursor at its end; redirected input, which cannot see it, starts empty, and an empty line
    // takes the start text as it is.
    std::string readEditedLine(std::string_view refused = {}, std::string_view startText = {});

  private:
    struct EditKey {
        EditAction action;
        std::uint8_t byte = 0;  // the typed byte, for EditAction::Type
    };

    std::optional<EditKey> waitForKeyboardKey();
    EditKey refusedOrAsIs(const EditKey& key) const;
    static std::optional<EditKey> textKey(std::uint8_t byte);
    EditKey readInputKey();
    bool act(const EditKey& key);  // true at Enter
    void actOnMovement(EditAction action);
    std::string finishLine(std::string_view startText);
    [[noreturn]] void breakLine();

    void showStartText(std::string_view startText);
    void placePending();
    void show(const Placement& placement);
    void show(const std::optional<TextChange>& change);
    void moveCursorTo(std::size_t position);
    void stepCursorBack();
    void settlePendingWrap();
    std::uint8_t byteShownAt(std::size_t position) const;

    console::TextScreen& screen_;
    console::ConsoleOutput& output_;
    console::ConsoleDevice& device_;
    console::RedirectedInput& input_;

    // One line's state, started afresh by every call.
    EditBuffer line_;
    std::string_view refused_;
    std::size_t cursorPosition_ = 0;  // the text position the screen cursor stands on
    bool fromKeyboard_ = true;
    bool echo_ = true;          // the editing is shown only when output is the screen
    bool anyByteRead_ = false;  // redirected input gave this line at least one byte
};

}  // namespace mentry::lineeditor
