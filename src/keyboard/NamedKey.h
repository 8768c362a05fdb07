#pragma once
// The PC keyboard's side of decoding: which key string a terminal key with its modifiers gives.
// Keys the key poll does not report come out as Unreported.
#include <cstdint>
#include <optional>

#include "keys/KeyPress.h"

namespace mentry::keyboard {

// The keys that terminals send as escape sequences.
// clang-format off
enum class NamedKey : std::uint8_t {
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
    KeypadCentre,  // keypad 5 without Num Lock
    BackTab,       // Shift+Tab
    // The numeric keypad in application mode.
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadEnter, KeypadPlus, KeypadMinus, KeypadStar, KeypadSlash, KeypadDot, KeypadComma,
    KeypadEquals,
};
// clang-format on

// Modifier bits as xterm encodes them: its modifier parameter minus one.
namespace modifier {
constexpr std::uint8_t kNone = 0;
constexpr std::uint8_t kShift = 1;
constexpr std::uint8_t kAlt = 2;
constexpr std::uint8_t kCtrl = 4;
constexpr std::uint8_t kMeta = 8;  // counts as Alt
}  // namespace modifier

keys::KeyPress typedKey(std::uint8_t byte);
keys::KeyPress extendedKey(std::uint8_t scanCode);
keys::KeyPress unreportedKey();

// The key string of a named key held with `modifiers`. Where the PC keyboard ranks modifiers,
// Alt wins over Ctrl and Ctrl over Shift.
keys::KeyPress pcKey(NamedKey key, std::uint8_t modifiers);
// Alt with a letter (either case), a digit, minus or equals; nothing for any other byte.
std::optional<keys::KeyPress> altKey(std::uint8_t byte);

}  // namespace mentry::keyboard
