#include "lineeditor/LineEditor.h"

#include "console/ConsoleBytes.h"
#include "keys/ScanCodes.h"
#include "runtime/RaiseError.h"

namespace mentry::lineeditor {

using runtime::raiseError;

namespace {

constexpr std::uint8_t kBlank = 0x20;

}  // namespace

std::string LineEditor::readEditedLine(std::string_view refused, std::string_view startText) {
    fromKeyboard_ = device_.inputIsKeyboard();
    line_ = EditBuffer{};
    refused_ = refused;
    cursorPosition_ = 0;
    anyByteRead_ = false;
    echo_ = output_.outputIsScreen();
    settlePendingWrap();  // a prompt that filled its row starts the answer on the next one
    if (fromKeyboard_ && !startText.empty()) showStartText(startText);
    for (;;) {
        // Typed characters are collected while more keys wait, and placed as one group. With
        // redirected input every byte waits, so there a group is placed only when it is full.
        if (fromKeyboard_ && !line_.pending().empty() && !device_.keyWaiting()) {
            placePending();
            settlePendingWrap();
        }
        const std::optional<EditKey> key = fromKeyboard_ ? waitForKeyboardKey() : readInputKey();
        if (key && act(refusedOrAsIs(*key))) return finishLine(startText);
    }
}

std::optional<LineEditor::EditKey> LineEditor::waitForKeyboardKey() {
    console::ScreenState& state = screen_.state();
    state.cursor.shape =
        line_.insertMode() ? console::CursorShape::LowerHalf : console::CursorShape::Underline;
    state.cursor.visible = true;
    // Keys read in one batch (a paste) are all taken before the screen is shown again.
    if (!device_.keyWaiting()) device_.present(state);
    // The keyboard may wake without a key; the answer waits for one.
    std::optional<keys::KeyPress> key = device_.nextKey(true);
    while (!key)
        key = device_.nextKey(true);
    state.cursor.visible = false;
    switch (key->kind) {
        case keys::KeyPress::Kind::Unreported:
            return EditKey{EditAction::Nothing};
        case keys::KeyPress::Kind::Text:
            return textKey(static_cast<std::uint8_t>(key->bytes.at(0)));
        case keys::KeyPress::Kind::Key:
            break;
    }
    const std::string& bytes = key->bytes;
    if (bytes.size() == 1) {
        const auto byte = static_cast<std::uint8_t>(bytes[0]);
        if (keys::isUntypeableKeyboardByte(byte)) return std::nullopt;
        return EditKey{actionOfByte(byte), byte};
    }
    return EditKey{actionOfKey(bytes)};
}

// A typed character is text whatever its byte: ♥ is 0x03 in the answer, not a break.
std::optional<LineEditor::EditKey> LineEditor::textKey(std::uint8_t byte) {
    if (keys::isUntypeableKeyboardByte(byte)) return std::nullopt;
    return EditKey{EditAction::Type, byte};
}

LineEditor::EditKey LineEditor::refusedOrAsIs(const EditKey& key) const {
    const bool refused = key.action == EditAction::Type &&
                         refused_.find(static_cast<char>(key.byte)) != std::string_view::npos;
    return refused ? EditKey{EditAction::Beep} : key;
}

LineEditor::EditKey LineEditor::readInputKey() {
    if (echo_ && !input_.byteWaiting()) device_.present(screen_.state());
    const std::optional<console::InputCharacter> character = input_.readCharacter();
    // An answer file saved without a final line end still gives its last answer.
    if (!character && anyByteRead_) return EditKey{EditAction::Enter};
    if (!character) {
        placePending();
        moveCursorTo(line_.text().size());
        settlePendingWrap();
        raiseError(runtime::errc::InputPastEndOfFile);
    }
    anyByteRead_ = true;
    switch (character->kind) {
        case console::InputCharacter::Kind::Text:
            // Written as a character, it is text like a typed one: ♥ is 0x03, not a break.
            return EditKey{EditAction::Type, character->byte};
        case console::InputCharacter::Kind::NoCp437Form:
            return EditKey{EditAction::Nothing};
        case console::InputCharacter::Kind::Byte:
            break;
    }
    switch (character->byte) {
        case 0x0D:
            input_.lineEndedByCarriageReturn();
            return EditKey{EditAction::Enter};
        case 0x0A:
            // Answer files written on this host end their lines with a line feed.
            return EditKey{EditAction::Enter};
        case 0xFE:
            return EditKey{EditAction::Beep};
        case 0x00:
            return EditKey{EditAction::Type, 0xFE};
        default:
            return EditKey{actionOfByte(character->byte), character->byte};
    }
}

bool LineEditor::act(const EditKey& key) {
    if (key.action == EditAction::Type) {
        if (line_.pendingFull()) placePending();
        line_.addPending(key.byte);
        return false;
    }
    // The group goes in before the key acts, in the mode it was typed in.
    placePending();
    if (endsInsertMode(key.action)) line_.setInsertMode(false);
    switch (key.action) {
        case EditAction::Enter:
            return true;
        case EditAction::Backspace:
            show(line_.deleteBefore());
            break;
        case EditAction::Delete:
            show(line_.deleteAt());
            break;
        case EditAction::Tab:
            show(line_.placeGroup(std::string(8 - line_.point() % 8, ' ')));
            break;
        case EditAction::EraseAll:
            show(line_.eraseAll());
            break;
        case EditAction::EraseToEnd:
            show(line_.eraseToEnd());
            break;
        case EditAction::ToggleInsert:
            line_.toggleInsertMode();
            break;
        case EditAction::Break:
            breakLine();
        case EditAction::ToggleKeyLabels:
            screen_.toggleKeyLabels();
            break;
        case EditAction::Beep:
            output_.bell();
            break;
        case EditAction::EndInsert:
        case EditAction::Nothing:
        case EditAction::Type:
            break;
        default:
            actOnMovement(key.action);
            break;
    }
    settlePendingWrap();
    return false;
}

void LineEditor::actOnMovement(EditAction action) {
    const std::size_t point = line_.point();
    const std::size_t length = line_.text().size();
    switch (action) {
        case EditAction::Home:
            // The rest of the text is written again on the way to its end, then back to the start.
            moveCursorTo(length);
            line_.moveTo(0);
            break;
        case EditAction::End:
            line_.moveTo(length);
            break;
        case EditAction::Left:
            if (point > 0) line_.moveTo(point - 1);
            break;
        case EditAction::Right:
            if (point < length) {
                line_.moveTo(point + 1);
            } else {
                show(line_.placeGroup(" "));
            }
            break;
        case EditAction::WordLeft:
            line_.moveTo(line_.previousWordStart());
            break;
        case EditAction::WordRight:
            line_.moveTo(line_.nextWordStart());
            break;
        default:
            break;
    }
    moveCursorTo(line_.point());
}

void LineEditor::showStartText(std::string_view startText) {
    line_ = EditBuffer{std::string(startText)};
    moveCursorTo(line_.text().size());
    settlePendingWrap();
}

std::string LineEditor::finishLine(std::string_view startText) {
    // An empty line of redirected input keeps the start text, shown as if it had been typed.
    if (!fromKeyboard_ && line_.text().empty() && !startText.empty()) showStartText(startText);
    moveCursorTo(line_.text().size());
    settlePendingWrap();
    screen_.state().cursor.visible = false;
    // The screen saw the answer as it was typed; redirected output gets it now, after the prompt,
    // unchanged, and counted in the column that the next item's fit rule sees.
    if (!output_.outputIsScreen()) output_.writeDirect(line_.text());
    return line_.text();
}

void LineEditor::breakLine() {
    moveCursorTo(line_.text().size());
    settlePendingWrap();
    device_.discardTypeAhead();
    throw runtime::BreakOutcome{};
}

void LineEditor::placePending() {
    show(line_.placePending());
}

void LineEditor::show(const Placement& placement) {
    if (placement.refused) output_.bell();
    show(placement.change);
}

void LineEditor::show(const std::optional<TextChange>& change) {
    if (!change) return;
    if (change->firstChanged < cursorPosition_) moveCursorTo(change->firstChanged);
    // Everything from the first changed byte to the end, then blanks over the bytes that went.
    moveCursorTo(std::max(line_.text().size(), change->oldLength));
    moveCursorTo(line_.point());
}

void LineEditor::moveCursorTo(std::size_t position) {
    if (!echo_) {
        cursorPosition_ = position;
        return;
    }
    while (cursorPosition_ > position)
        stepCursorBack();
    while (cursorPosition_ < position) {
        output_.writeGlyph(byteShownAt(cursorPosition_));
        ++cursorPosition_;
    }
}

void LineEditor::stepCursorBack() {
    output_.writeConsoleByte(console::console_bytes::kCursorLeft);
    --cursorPosition_;
}

// A cursor left past column 80 belongs at the start of the next row: the byte there is written
// again (scrolling the window when that row is below it) and the cursor steps back onto it.
void LineEditor::settlePendingWrap() {
    if (!echo_) return;
    const console::ScreenState& state = screen_.state();
    if (state.cursor.column <= state.outputWidth) return;
    output_.writeGlyph(byteShownAt(cursorPosition_));
    output_.writeConsoleByte(console::console_bytes::kCursorLeft);
}

std::uint8_t LineEditor::byteShownAt(std::size_t position) const {
    const std::string& text = line_.text();
    return position < text.size() ? static_cast<std::uint8_t>(text[position]) : kBlank;
}

}  // namespace mentry::lineeditor
