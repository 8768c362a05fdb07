#pragma once
// The bytes that console output performs rather than shows, and its fixed measures.
#include <cstdint>

namespace mentry::console::console_bytes {

inline constexpr std::uint8_t kBell = 0x07;
inline constexpr std::uint8_t kTab = 0x09;
inline constexpr std::uint8_t kLineFeed = 0x0A;
inline constexpr std::uint8_t kHome = 0x0B;
inline constexpr std::uint8_t kFormFeed = 0x0C;
inline constexpr std::uint8_t kReturn = 0x0D;
inline constexpr std::uint8_t kCursorRight = 0x1C;
inline constexpr std::uint8_t kCursorLeft = 0x1D;
inline constexpr std::uint8_t kCursorUp = 0x1E;
inline constexpr std::uint8_t kCursorDown = 0x1F;
inline constexpr int kTabStop = 8;

}  // namespace mentry::console::console_bytes
