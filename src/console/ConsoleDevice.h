#pragma once
// src/console/: the text screen and console output (through a screen or a stream sink),
// redirected input and the key poll. Stands on keys, numtext and runtime; reaches the machine
// only through this interface.
// What the console needs of the machine it runs on: a screen to show the model on, a keyboard,
// and standard input and output when they are redirected. The terminal implements it; tests use
// an in-memory one.
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/ScreenState.h"
#include "keys/KeyPress.h"

namespace mentry::console {

class ConsoleDevice {
  public:
    virtual ~ConsoleDevice() = default;

    virtual bool inputIsKeyboard() = 0;  // standard input is the terminal
    virtual bool outputIsScreen() = 0;   // standard output is the terminal

    // Keyboard. `nextKey(false)` returns at once; `nextKey(true)` waits for a key.
    virtual std::optional<keys::KeyPress> nextKey(bool wait) = 0;
    // Sleeps until a key may be there: something typed, a break, the screen to be shown again
    // (a resize, a continue), or the moment a lone Esc is decided. For a loop that polls.
    virtual void awaitInput() = 0;
    // Whether a key is already queued, without reading the terminal: a batch of keys read at once
    // is taken before the screen is shown again.
    virtual bool keyWaiting() = 0;
    virtual void discardTypeAhead() = 0;

    // Redirected standard input: one byte, waiting for it; nothing at the end of the input.
    virtual std::optional<std::uint8_t> readInputByte() = 0;
    // Whether a further byte of redirected input can be read without waiting.
    virtual bool inputByteWaiting() = 0;

    // Brings the screen up to date with the model; called before every wait and at the end.
    virtual void present(const ScreenState& screen) = 0;
    // The beep: the byte 0x07 written to standard output.
    virtual void bell() = 0;
    // Bytes to standard output as they are (redirected console output).
    virtual void writeOutput(std::string_view bytes) = 0;
};

}  // namespace mentry::console
