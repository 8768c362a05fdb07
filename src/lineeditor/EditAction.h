#pragma once
// The line editor's key table: what each PC key string (one byte, or 0x00 and a scan code) does.
#include <cstdint>
#include <string_view>

namespace mentry::lineeditor {

enum class EditAction {
    Type,  // the byte joins the pending group
    Enter,
    Backspace,
    Delete,
    Tab,
    EraseAll,    // Esc, Ctrl-U
    EraseToEnd,  // Ctrl-E, Ctrl-End
    Home,
    End,
    Left,
    Right,
    WordLeft,
    WordRight,
    ToggleInsert,
    Break,
    EndInsert,        // Ctrl-J
    ToggleKeyLabels,  // Ctrl-T
    Beep,
    // No change and no beep: the function keys, unreported keys and every extended key without
    // a job here.
    Nothing,
};

// The action of a typed byte (a 1-byte key string).
EditAction actionOfByte(std::uint8_t byte);
// The action of an extended key given by its scan code.
EditAction actionOfScanCode(std::uint8_t scanCode);
// The action of a whole key string.
EditAction actionOfKey(std::string_view keyString);

// These keys end insert mode before they act.
bool endsInsertMode(EditAction action);

}  // namespace mentry::lineeditor
