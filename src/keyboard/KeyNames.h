#pragma once
// The names of the extended keys' codes, the inverse of the PC key table: "F1", "Up", "Alt+X",
// "Shift+Tab". A stored key code is shown to people by its name, never as its raw bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mentry::keyboard {

// The key whose code is 0x00 followed by `scanCode`; nothing for a code that no key gives.
std::optional<std::string> extendedKeyName(std::uint8_t scanCode);

// A byte of a code that no key gives, as people read it: "0x7F".
std::string hexByte(std::uint8_t byte);

// The code 0x00 followed by `scanCode` as people read it: the key's name, or "0x00 0x7F" for a
// code that no key gives.
std::string keyCodeName(std::uint8_t scanCode);
// The inverse: the scan code of a key code's name (letter case as shown); nothing for a text that
// is no such name.
std::optional<std::uint8_t> scanCodeOfName(std::string_view name);

}  // namespace mentry::keyboard
