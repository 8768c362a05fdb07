#pragma once
// Which keys end a run as a break: Ctrl+Break (SIGINT on the terminal) and Ctrl+C, the key string
// 0x03. A typed ♥ (code page 437 0x03) is text, never a break.
#include "keys/KeyPress.h"

namespace mentry::keyboard {

inline bool isBreakKey(const keys::KeyPress& key) {
    return key.kind == keys::KeyPress::Kind::Break ||
           (key.kind == keys::KeyPress::Kind::Key && key.bytes == "\x03");
}

}  // namespace mentry::keyboard
