#pragma once
// Which keys end a run as a break: Ctrl+Break (SIGINT on the terminal) and Ctrl+C, the key string
// 0x03. A typed ♥ (code page 437 0x03) is text, never a break.
#include "console/KeyPress.h"

namespace mentry::host {

inline bool isBreakKey(const KeyPress& key) {
    return key.kind == KeyPress::Kind::Break ||
           (key.kind == KeyPress::Kind::Key && key.bytes == "\x03");
}

}  // namespace mentry::host
