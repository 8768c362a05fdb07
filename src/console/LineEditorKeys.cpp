#include "console/LineEditorKeys.h"

namespace mentry {

namespace {

using A = EditAction;

// Ctrl-@ to Ctrl-_, in byte order. The Ctrl keys without an editing job are typed, except Ctrl-Z:
// a 0x1A in an answer would mark the end of the data file's text, and the next run's line would
// be written over the rest of this one.
// clang-format off
constexpr EditAction kControlBytes[0x20] = {
    A::Type,            A::Type,       A::WordLeft,     A::Break,     // Ctrl-@ A B C
    A::Type,            A::EraseToEnd, A::WordRight,    A::Beep,      // D E F G
    A::Backspace,       A::Tab,        A::EndInsert,    A::Home,      // H I J K
    A::Beep,            A::Enter,      A::End,          A::Type,      // L M N O
    A::Type,            A::Type,       A::ToggleInsert, A::Type,      // P Q R S
    A::ToggleKeyLabels, A::EraseAll,   A::Type,         A::Type,      // T U V W
    A::Type,            A::Type,       A::Beep,         A::EraseAll,  // X Y Z [ (Esc)
    A::Right,           A::Left,       A::Beep,         A::Beep,      // Ctrl-\ ] ^ _
};
// clang-format on

bool inRange(std::uint8_t code, std::uint8_t low, std::uint8_t high) {
    return code >= low && code <= high;
}

bool isFunctionKey(std::uint8_t scanCode) {
    return inRange(scanCode, 0x3B, 0x44) || scanCode == 0x85 || scanCode == 0x86;
}

// Alt with a letter, a digit, minus or equals; Shift, Ctrl or Alt with a function key.
bool isModifiedKey(std::uint8_t scanCode) {
    return inRange(scanCode, 0x10, 0x19) || inRange(scanCode, 0x1E, 0x26) ||
           inRange(scanCode, 0x2C, 0x32) || inRange(scanCode, 0x78, 0x83) ||
           inRange(scanCode, 0x54, 0x71) || inRange(scanCode, 0x87, 0x8C);
}

}  // namespace

EditAction actionOfByte(std::uint8_t byte) {
    if (byte < 0x20) return kControlBytes[byte];
    return EditAction::Type;
}

EditAction actionOfScanCode(std::uint8_t scanCode) {
    switch (scanCode) {
        case 0x47:
            return EditAction::Home;
        case 0x4F:
            return EditAction::End;
        case 0x4B:
            return EditAction::Left;
        case 0x4D:
            return EditAction::Right;
        case 0x73:
            return EditAction::WordLeft;
        case 0x74:
            return EditAction::WordRight;
        case 0x52:
            return EditAction::ToggleInsert;
        case 0x53:
            return EditAction::Delete;
        case 0x75:
            return EditAction::EraseToEnd;
        // Up, Down, Ctrl-Home, Ctrl-PgDn, PgUp, PgDn, Shift-Tab, Ctrl-PgUp, Ctrl-PrtSc, Ctrl-2
        case 0x48:
        case 0x50:
        case 0x77:
        case 0x76:
        case 0x49:
        case 0x51:
        case 0x0F:
        case 0x84:
        case 0x72:
        case 0x03:
            return EditAction::Beep;
        default:
            break;
    }
    if (isFunctionKey(scanCode)) return EditAction::Nothing;
    if (isModifiedKey(scanCode)) return EditAction::Beep;
    return EditAction::Ignore;
}

EditAction actionOfKey(std::string_view keyString) {
    if (keyString.size() == 2 && keyString[0] == '\0') {
        return actionOfScanCode(static_cast<std::uint8_t>(keyString[1]));
    }
    if (keyString.size() == 1) return actionOfByte(static_cast<std::uint8_t>(keyString[0]));
    return EditAction::Ignore;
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

}  // namespace mentry
