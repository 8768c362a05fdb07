#include "lineeditor/EditAction.h"

#include <array>
#include <cstddef>

#include "keys/ScanCodes.h"

namespace mentry::lineeditor {

namespace {

using A = EditAction;

// Ctrl-@ to Ctrl-_, in byte order. The Ctrl keys without an editing job are typed; a caller that
// cannot store some of their bytes passes them to the editor as refused.
// clang-format off
constexpr EditAction kControlBytes[0x20] = {
    A::Type,            A::Type,       A::WordLeft,     A::Break,     // Ctrl-@ A B C
    A::Type,            A::EraseToEnd, A::WordRight,    A::Beep,      // D E F G
    A::Backspace,       A::Tab,        A::EndInsert,    A::Home,      // H I J K
    A::Beep,            A::Enter,      A::End,          A::Type,      // L M N O
    A::Type,            A::Type,       A::ToggleInsert, A::Type,      // P Q R S
    A::ToggleKeyLabels, A::EraseAll,   A::Type,         A::Type,      // T U V W
    A::Type,            A::Type,       A::Type,         A::EraseAll,  // X Y Z [ (Esc)
    A::Right,           A::Left,       A::Beep,         A::Beep,      // Ctrl-\ ] ^ _
};
// clang-format on

struct ScanCodeRange {
    std::uint8_t first;
    std::uint8_t last;
};

// Alt with a letter, a digit, minus or equals; Shift, Ctrl or Alt with a function key: a beep.
constexpr ScanCodeRange kModifiedKeys[] = {
    {keys::scan::kAltQ, keys::scan::kAltP},      {keys::scan::kAltA, keys::scan::kAltL},
    {keys::scan::kAltZ, keys::scan::kAltM},      {keys::scan::kAlt1, keys::scan::kAltEquals},
    {keys::scan::kShiftF1, keys::scan::kAltF10}, {keys::scan::kShiftF11, keys::scan::kAltF12},
};

struct ScanCodeAction {
    std::uint8_t code;
    EditAction action;
};

constexpr ScanCodeAction kEditingKeys[] = {
    {keys::scan::kHome, A::Home},
    {keys::scan::kEnd, A::End},
    {keys::scan::kLeft, A::Left},
    {keys::scan::kRight, A::Right},
    {keys::scan::kCtrlLeft, A::WordLeft},
    {keys::scan::kCtrlRight, A::WordRight},
    {keys::scan::kInsert, A::ToggleInsert},
    {keys::scan::kDelete, A::Delete},
    {keys::scan::kCtrlEnd, A::EraseToEnd},
    // Keys that have no place in a one-line answer beep.
    {keys::scan::kUp, A::Beep},
    {keys::scan::kDown, A::Beep},
    {keys::scan::kCtrlHome, A::Beep},
    {keys::scan::kCtrlPageDown, A::Beep},
    {keys::scan::kPageUp, A::Beep},
    {keys::scan::kPageDown, A::Beep},
    {keys::scan::kShiftTab, A::Beep},
    {keys::scan::kCtrlPageUp, A::Beep},
    {keys::scan::kCtrlPrintScreen, A::Beep},
    {keys::scan::kCtrl2, A::Beep},
};

// Every scan code's action: the function keys and the codes without a job do nothing.
constexpr std::array<EditAction, 256> kScanCodeActions = [] {
    std::array<EditAction, 256> actions{};
    actions.fill(A::Nothing);
    for (const ScanCodeRange& range : kModifiedKeys) {
        for (int code = range.first; code <= range.last; ++code)
            actions[static_cast<std::size_t>(code)] = A::Beep;
    }
    for (const ScanCodeAction& key : kEditingKeys)
        actions[key.code] = key.action;
    return actions;
}();

}  // namespace

EditAction actionOfByte(std::uint8_t byte) {
    if (byte < 0x20) return kControlBytes[byte];
    return EditAction::Type;
}

EditAction actionOfScanCode(std::uint8_t scanCode) {
    return kScanCodeActions[scanCode];
}

EditAction actionOfKey(std::string_view keyString) {
    if (keyString.size() == 2 && keyString[0] == '\0') {
        return actionOfScanCode(static_cast<std::uint8_t>(keyString[1]));
    }
    if (keyString.size() == 1) return actionOfByte(static_cast<std::uint8_t>(keyString[0]));
    return EditAction::Nothing;
}

bool endsInsertMode(EditAction action) {
    switch (action) {
        case EditAction::Enter:
        case EditAction::EraseAll:
        case EditAction::EraseToEnd:
        case EditAction::Home:
        case EditAction::End:
        case EditAction::Left:
        case EditAction::Right:
        case EditAction::WordLeft:
        case EditAction::WordRight:
        case EditAction::EndInsert:
        case EditAction::Break:
            return true;
        default:
            return false;
    }
}

}  // namespace mentry::lineeditor
