#pragma once
// The key decoder: terminal bytes and elapsed milliseconds in, PC key strings out. Pure: no I/O,
// never blocks. Sequences live in data tables, one per terminal family.
//
// What comes out:
// - a known escape sequence: its key string, or Unreported for a key the key poll does not
//   report (Ctrl+Up, Alt+Home, keypad 5, ...);
// - an unknown escape sequence: swallowed whole as one Unreported key, never typed. A control
//   sequence ends at its final byte (ESC [, parameter bytes 0x30-0x3F, intermediate bytes
//   0x20-0x2F, a final byte 0x40-0x7E), so that a reply such as ESC [ ? 2026 ; 2 $ y leaves no
//   byte behind; rxvt's Shift keys, which end in the intermediate '$', are those keys only when
//   nothing that continues the sequence follows within kEscapeTimeoutMs;
// - Esc and a letter, digit, minus or equals: that Alt key; Esc before a sequence: Alt with that
//   key (as rxvt sends it); Esc and Tab: Shift+Tab on the Linux console, which sends it for that
//   key, elsewhere Alt+Tab, which is not reported; Esc and any other key: Unreported;
// - Esc with nothing after it for kEscapeTimeoutMs, or Esc followed by an Esc that does not
//   start such an Alt sequence: the Esc key;
// - a string the terminal sends (OSC ESC ], DCS ESC P, APC ESC _, PM ESC ^, SOS ESC X, ended by
//   BEL, ESC \ or the 8-bit ST 0x9C, broken off by CAN, SUB or another Esc, or by
//   kEscapeTimeoutMs without a byte):
//   swallowed as one Unreported key as it comes, so that a long one takes no memory; the
//   introducer with nothing after it is the Alt key it also is;
// - an X10 mouse report (ESC [ M and three bytes): one Unreported key;
// - a typed character (UTF-8, or the locale's character set): Text with its code page 437 byte,
//   or Unreported for a character code page 437 lacks and for each invalid piece;
// - the null byte: the key string 0x00 0x03; the erase character: Backspace 0x08; other single
//   bytes: themselves.
// Extended keys that no terminal sends (Ctrl+Print Screen) never come out.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "charset/TypedCharset.h"
#include "keyboard/KeySequenceTable.h"
#include "keys/KeyPress.h"

namespace mentry::keyboard {

// Where the reading of a control sequence that has not ended stands.
struct SequenceScan {
    std::size_t offset = 0;  // 1 when an Esc (Alt) stands before the sequence's own Esc
    bool ss3 = false;        // ESC O rather than ESC [
    std::size_t next = 2;    // the next byte to read, counted from the sequence's Esc
    bool pastParameters = false;
};

class KeyDecoder {
  public:
    // A lone Esc is told from the start of a sequence by waiting at most this long.
    static constexpr std::uint64_t kEscapeTimeoutMs = 50;

    // `erase` is the terminal's erase character (0x7F or 0x08); it decodes as Backspace 0x08.
    // `charset`: the character set of typed characters when it is not UTF-8; kept by the caller.
    // `linuxConsole`: the terminal is the Linux console, whose Shift+Tab is Esc and Tab.
    explicit KeyDecoder(std::uint8_t erase = 0x7F, const charset::TypedCharset* charset = nullptr,
                        bool linuxConsole = false)
        : erase_(erase), charset_(charset), linuxConsole_(linuxConsole) {}

    // Bytes that came by `nowMs`. Time passes only in `next`: bytes fed before the undecided
    // ones were timed out there count as having come in time, because a reader that was busy
    // elsewhere finds bytes late that the terminal sent at once.
    void feed(std::string_view bytes, std::uint64_t nowMs);
    // The next complete key, or nothing while the bytes so far may still start a longer sequence
    // (until kEscapeTimeoutMs after the last byte has passed at `nowMs`).
    std::optional<keys::KeyPress> next(std::uint64_t nowMs);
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
        std::optional<keys::KeyPress> key;
        bool opensString = false;  // the bytes introduce a terminal string
    };

    void decide(bool timedOut);
    // Takes the bytes of the open string from the start of `bytes`; how many it took.
    std::size_t continueString(std::string_view bytes);
    bool endsStringAsSt(std::uint8_t byte);
    void endString();
    Step step(std::string_view bytes, bool timedOut) const;
    Step escapeStep(std::string_view bytes, bool timedOut) const;
    // The step of a sequence from the tables, or nothing when the bytes go on past it.
    static std::optional<Step> knownStep(std::string_view bytes,
                                         const KeySequenceTable::Match& match, bool timedOut);
    Step altStep(std::string_view bytes, bool timedOut) const;
    Step stringStep(std::string_view bytes, bool timedOut) const;
    Step characterStep(std::string_view bytes, bool timedOut) const;
    keys::KeyPress singleByteKey(std::uint8_t byte) const;
    static std::optional<SequenceScan> openSequence(std::string_view undecided);

    std::uint8_t erase_;
    const charset::TypedCharset* charset_;
    bool linuxConsole_;
    bool inString_ = false;
    // Continuation bytes still to come of the open string's UTF-8 character.
    std::uint8_t stringCharacterLeft_ = 0;
    const KeySequenceTable* sequences_ = &KeySequenceTable::standard();
    std::string pending_;
    // The pending bytes' control sequence, while it goes on: a byte at a time, a long one is
    // read once, not again from its start with every byte.
    std::optional<SequenceScan> open_;
    std::uint64_t lastByteMs_ = 0;
    std::deque<keys::KeyPress> ready_;
};

}  // namespace mentry::keyboard
