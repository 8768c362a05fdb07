#pragma once
// The names of the extended keys' codes, the inverse of the PC key table: "F1", "Up", "Alt+X",
// "Shift+Tab". A stored key code is shown to people by its name, never as its raw bytes.
#include <cstdint>
#include <optional>
#include <string>

namespace mentry::host {

// The key whose code is 0x00 followed by `scanCode`; nothing for a code that no key gives.
std::optional<std::string> extendedKeyName(std::uint8_t scanCode);

}  // namespace mentry::host
