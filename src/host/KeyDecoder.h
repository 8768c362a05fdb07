#pragma once
// The key decoder: terminal bytes and elapsed milliseconds in, PC key strings out. Pure: no I/O,
// never blocks. Sequences live in data tables, one per terminal family.
//
// What comes out:
// - a known escape sequence: its key string, or Unreported for a key the key poll does not
//   report (Ctrl+Up, Alt+Home, keypad 5, ...);
// - an unknown escape sequence: swallowed whole as one Unreported key, never typed;
// - Esc and a letter, digit, minus or equals: that Alt key; Esc before a sequence: Alt with that
//   key (as rxvt sends it); Esc and any other key: Unreported;
// - Esc with nothing after it for kEscapeTimeoutMs, or Esc followed by an Esc that does not
//   start such an Alt sequence: the Esc key;
// - typed UTF-8: the code page 437 byte, or Unreported for a character code page 437 lacks and
//   for each invalid piece of UTF-8;
// - the null byte: the key string 0x00 0x03; the erase character: Backspace 0x08; other single
//   bytes: themselves.
// Extended keys that no terminal sends (Ctrl+Print Screen) never come out.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/KeyPress.h"
#include "host/KeySequenceTable.h"

namespace mentry::host {

class KeyDecoder {
  public:
    // A lone Esc is told from the start of a sequence by waiting at most this long.
    static constexpr std::uint64_t kEscapeTimeoutMs = 50;

    // `erase` is the terminal's erase character (0x7F or 0x08); it decodes as Backspace 0x08.
    explicit KeyDecoder(std::uint8_t erase = 0x7F) : erase_(erase) {}

    // Bytes that came by `nowMs`. Time passes only in `next`: bytes fed before the undecided
    // ones were timed out there count as having come in time, because a reader that was busy
    // elsewhere finds bytes late that the terminal sent at once.
    void feed(std::string_view bytes, std::uint64_t nowMs);
    // The next complete key, or nothing while the bytes so far may still start a longer sequence
    // (until kEscapeTimeoutMs after the last byte has passed at `nowMs`).
    std::optional<KeyPress> next(std::uint64_t nowMs);
    // When the undecided bytes will time out, if any are pending.
    std::optional<std::uint64_t> deadline() const;
    // Decides the undecided bytes now, as if their time had run out.
    void flush();
    void clear();

  private:
    // How many bytes at the start of the undecided input make one key, and which key; length 0:
    // more bytes are needed to tell.
    struct Step {
        std::size_t length = 0;
        std::optional<KeyPress> key;
    };

    void decide(bool timedOut);
    Step step(std::string_view bytes, bool timedOut) const;
    Step escapeStep(std::string_view bytes, bool timedOut) const;
    Step altStep(std::string_view bytes, bool timedOut) const;
    Step utf8Step(std::string_view bytes, bool timedOut) const;
    KeyPress singleByteKey(std::uint8_t byte) const;

    std::uint8_t erase_;
    const KeySequenceTable* sequences_ = &KeySequenceTable::standard();
    std::string pending_;
    std::uint64_t lastByteMs_ = 0;
    std::deque<KeyPress> ready_;
};

}  // namespace mentry::host
