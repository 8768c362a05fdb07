#pragma once
// Which key ends a run as a break: Ctrl+C, the key string 0x03 (Ctrl+Break is SIGINT on the
// terminal, which ends the run as SIGTERM does). A typed ♥ (code page 437 0x03) is text, never a
// break.
#include "keys/KeyPress.h"

namespace mentry::keyboard {

inline bool isBreakKey(const keys::KeyPress& key) {
    return key.kind == keys::KeyPress::Kind::Key && key.bytes == "\x03";
}

}  // namespace mentry::keyboard
