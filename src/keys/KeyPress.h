#pragma once
// src/keys/: the key vocabulary, a leaf that stands on nothing. The keyboard's decoders make these
// keys; the console and the line editor act on them.
// A key as the keyboard delivers it.
#include <string>

namespace mentry::keys {

// Unreported keys (known to the keyboard but not to the key table) are used up without a key
// string. Text is a character the user typed as a character (a letter of
// the terminal's character set, ♥ or §): its code page 437 byte, which is text even where that
// byte is a control code, so it never acts as Enter, Ctrl+C or another editing key.
struct KeyPress {
    enum class Kind { Key, Text, Unreported };
    Kind kind = Kind::Key;
    std::string bytes;  // 1 byte, or 0x00 and the scan code, for Kind::Key; 1 byte for Kind::Text
};

}  // namespace mentry::keys
