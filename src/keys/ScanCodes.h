#pragma once
// The PC keyboard's vocabulary: the scan codes of extended keys (a key string 0x00 and the code)
// and the typed bytes the keyboard never delivers as characters. The keyboard's decoders make
// these codes; the key poll and the line editor act on them.
#include <cstdint>

namespace mentry::keys::scan {

inline constexpr std::uint8_t kCtrl2 = 0x03;  // Ctrl+2, the extended NUL
inline constexpr std::uint8_t kShiftTab = 0x0F;
inline constexpr std::uint8_t kAltQ = 0x10;  // Alt with the top letter row: Q to P
inline constexpr std::uint8_t kAltP = 0x19;
inline constexpr std::uint8_t kAltEnter = 0x1C;
inline constexpr std::uint8_t kAltA = 0x1E;  // the middle row: A to L
inline constexpr std::uint8_t kAltL = 0x26;
inline constexpr std::uint8_t kAltZ = 0x2C;  // the bottom row: Z to M
inline constexpr std::uint8_t kAltX = 0x2D;
inline constexpr std::uint8_t kAltM = 0x32;
inline constexpr std::uint8_t kF1 = 0x3B;  // F1 to F10 in a row
inline constexpr std::uint8_t kF10 = 0x44;
inline constexpr std::uint8_t kHome = 0x47;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kPageUp = 0x49;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kPageDown = 0x51;
inline constexpr std::uint8_t kInsert = 0x52;
inline constexpr std::uint8_t kDelete = 0x53;
inline constexpr std::uint8_t kShiftF1 = 0x54;  // then Ctrl and Alt with F1 to F10, ten each
inline constexpr std::uint8_t kCtrlF1 = 0x5E;
inline constexpr std::uint8_t kAltF1 = 0x68;
inline constexpr std::uint8_t kAltF10 = 0x71;
inline constexpr std::uint8_t kCtrlPrintScreen = 0x72;
inline constexpr std::uint8_t kCtrlLeft = 0x73;
inline constexpr std::uint8_t kCtrlRight = 0x74;
inline constexpr std::uint8_t kCtrlEnd = 0x75;
inline constexpr std::uint8_t kCtrlPageDown = 0x76;
inline constexpr std::uint8_t kCtrlHome = 0x77;
inline constexpr std::uint8_t kAlt1 = 0x78;  // Alt with 1 to 9, then 0, minus and equals
inline constexpr std::uint8_t kAlt0 = 0x81;
inline constexpr std::uint8_t kAltMinus = 0x82;
inline constexpr std::uint8_t kAltEquals = 0x83;
inline constexpr std::uint8_t kCtrlPageUp = 0x84;
inline constexpr std::uint8_t kF11 = 0x85;  // F11 and F12 came later and sit apart
inline constexpr std::uint8_t kF12 = 0x86;
inline constexpr std::uint8_t kShiftF11 = 0x87;  // then Ctrl and Alt with F11 and F12, two each
inline constexpr std::uint8_t kCtrlF11 = 0x89;
inline constexpr std::uint8_t kAltF11 = 0x8B;
inline constexpr std::uint8_t kAltF12 = 0x8C;

}  // namespace mentry::keys::scan

namespace mentry::keys {

// The extended keyboard delivers these typed bytes in the form of extended keys, and 0xFD is
// never passed on: none of them reaches a program as a typed character.
inline constexpr bool isUntypeableKeyboardByte(std::uint8_t byte) {
    return byte == 0xFD || byte == 0xE0 || byte == 0xF0;
}

}  // namespace mentry::keys
