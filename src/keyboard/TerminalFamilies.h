#pragma once
// What each terminal family sends for its named keys, one table per family. A '*' in a sequence
// stands for xterm's modifier parameter (1 to 16: one plus the modifier bits).
#include <cstdint>
#include <span>
#include <string_view>

#include "keyboard/NamedKey.h"

namespace mentry::keyboard {

struct SequenceRow {
    std::string_view bytes;
    NamedKey key;
    std::uint8_t modifiers = modifier::kNone;
};

struct TerminalFamily {
    std::string_view name;
    std::span<const SequenceRow> rows;
};

inline constexpr char kModifierPlaceholder = '*';

}  // namespace mentry::keyboard
