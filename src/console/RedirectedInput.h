#pragma once
// Standard input that is not the keyboard, read a byte at a time by the key poll and the line
// editor. A line feed right after the carriage return that ended an answer is dropped by whichever
// reader comes next, so CR, LF and CR LF answer files read alike.
#include <cstdint>
#include <optional>

#include "console/ConsoleDevice.h"

namespace mentry {

class RedirectedInput {
  public:
    explicit RedirectedInput(ConsoleDevice& device) : device_(device) {}

    // The next byte, waiting for it; nothing at the end of the input.
    std::optional<std::uint8_t> readByte();
    // Whether a further byte can be read without waiting.
    bool byteWaiting();
    // The line editor ended a line on a carriage return.
    void lineEndedByCarriageReturn() { dropLineFeed_ = true; }

  private:
    // Takes the line feed of a CR LF pair once the byte after the CR is there.
    void settleLineFeed();

    ConsoleDevice& device_;
    bool dropLineFeed_ = false;
    // The byte read while looking for that line feed, when it was something else.
    std::optional<std::uint8_t> heldByte_;
};

}  // namespace mentry
