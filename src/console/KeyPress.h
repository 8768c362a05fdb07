#pragma once
// The key vocabulary: a key as the keyboard delivers it. The host's decoders make these and need
// nothing else of the console.
#include <string>

namespace mentry {

// Unreported keys (known to the keyboard but not to the key table) are used up without a key
// string; Break is Ctrl+Break.
struct KeyPress {
    enum class Kind { Key, Unreported, Break };
    Kind kind = Kind::Key;
    std::string bytes;  // 1 byte, or 0x00 and the scan code, for Kind::Key
};

}  // namespace mentry
