#pragma once
// The message table: every text the run-time prints, looked up by its 16-bit key.
#include <string_view>

#include "runtime/ErrorCodes.h"

namespace mentry::runtime {

// Ordinary error N is stored under key 0x1000 + N; internal codes are their own keys.
inline constexpr std::uint16_t ordinaryMessageKey(ErrorCode number) {
    return 0x1000 + number;
}

// The text under `key`; a key without an entry gives the text of 0x10FF, "Unprintable error".
std::string_view messageText(std::uint16_t key);

// The message of an error code: ordinary codes through their key, internal codes directly.
std::string_view errorMessage(ErrorCode code);

}  // namespace mentry::runtime
