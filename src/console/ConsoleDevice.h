#pragma once
// What the console needs of the machine it runs on: a screen to show the model on, a keyboard,
// and standard input and output when they are redirected. The terminal implements it; tests use
// an in-memory one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/ScreenState.h"

namespace mentry {

// A key as the keyboard delivers it. Unreported keys (known to the keyboard but not to the key
// table) are used up without a key string; Break is Ctrl+Break. Text is a character the user
// typed as a character (a letter of the terminal's character set, ♥ or §): its code page 437
// byte, which is text even where that byte is a control code, so it never acts as Enter, Ctrl+C
// or another editing key.
struct KeyPress {
    enum class Kind { Key, Text, Unreported, Break };
    Kind kind = Kind::Key;
    std::string bytes;  // 1 byte, or 0x00 and the scan code, for Kind::Key; 1 byte for Kind::Text
};

class ConsoleDevice {
  public:
    virtual ~ConsoleDevice() = default;

    virtual bool inputIsKeyboard() = 0;  // standard input is the terminal
    virtual bool outputIsScreen() = 0;   // standard output is the terminal

    // Keyboard. `nextKey(false)` returns at once; `nextKey(true)` waits for a key.
    virtual std::optional<KeyPress> nextKey(bool wait) = 0;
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

// The file side of output statements, provided by the file channels.
class ChannelSink {
  public:
    virtual ~ChannelSink() = default;
    // Raises 52 for a channel that is not open, 54 for one open for reading.
    virtual void checkOutputChannel(int channel) = 0;
    virtual void writeToChannel(int channel, std::string_view bytes) = 0;
};

}  // namespace mentry
