#pragma once
// The key decoder: terminal bytes and elapsed milliseconds in, PC key strings out. Pure: no I/O,
// never blocks. Sequences live in data tables, one per terminal family.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/ConsoleDevice.h"

namespace mentry::host {

class KeyDecoder {
public:
    // A lone Esc is told from the start of a sequence by waiting at most this long.
    static constexpr std::uint64_t kEscapeTimeoutMs = 50;

    // `erase` is the terminal's erase character (0x7F or 0x08); it decodes as Backspace 0x08.
    explicit KeyDecoder(std::uint8_t erase = 0x7F) : erase_(erase) {}

    void feed(std::string_view bytes, std::uint64_t nowMs);
    // The next complete key, or nothing while the bytes so far may still start a longer sequence
    // (until the timeout has passed at `nowMs`).
    std::optional<KeyPress> next(std::uint64_t nowMs);
    // When the undecided bytes will time out, if any are pending.
    std::optional<std::uint64_t> deadline() const;
    void clear();

private:
    std::uint8_t erase_;
    std::string pending_;
    std::uint64_t pendingSinceMs_ = 0;
    std::deque<KeyPress> ready_;
};

}  // namespace mentry::host
