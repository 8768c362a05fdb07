#pragma once
// Standard input that is not the keyboard, read a character at a time by the key poll and the
// line editor. A line feed right after the carriage return that ended an answer is dropped by
// whichever reader comes next, so CR, LF and CR LF answer files read alike.
//
// The bytes are read in the character set that the program is given (the locale's): a character
// of several bytes is one character, its code page 437 byte. Without one, every byte is a byte.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/ConsoleDevice.h"

namespace mentry::console {

// One character of redirected input.
struct InputCharacter {
    enum class Kind {
        Byte,         // a byte as it is, which acts as the key that gives it
        Text,         // a character of the character set: its code page 437 byte, always text
        NoCp437Form,  // a character that code page 437 lacks: not taken, as when typed
    };
    Kind kind = Kind::Byte;
    std::uint8_t byte = 0;
};

// What the bytes at the start of `bytes` (the first one above 0x7F) read as, and how many of them
// it took; `incomplete` while the character may go on past them and `moreMayFollow` says that
// the input does.
struct CharacterStep {
    InputCharacter character;
    std::size_t length = 1;
    bool incomplete = false;
};
using CharacterReader = std::function<CharacterStep(std::string_view bytes, bool moreMayFollow)>;

class RedirectedInput {
  public:
    explicit RedirectedInput(ConsoleDevice& device, CharacterReader reader = {})
        : device_(device), reader_(std::move(reader)) {}

    // The next character, waiting for it; nothing at the end of the input.
    std::optional<InputCharacter> readCharacter();
    // Whether a further byte can be read without waiting.
    bool byteWaiting();
    // The line editor ended a line on a carriage return.
    void lineEndedByCarriageReturn() { dropLineFeed_ = true; }

  private:
    std::optional<std::uint8_t> nextByte();
    // Takes the line feed of a CR LF pair once the byte after the CR is there.
    void settleLineFeed();
    InputCharacter readAboveAscii(std::uint8_t first);

    ConsoleDevice& device_;
    CharacterReader reader_;
    bool dropLineFeed_ = false;
    // Bytes read ahead (looking for that line feed, or for the end of a character) and not taken.
    std::string held_;
};

}  // namespace mentry::console
