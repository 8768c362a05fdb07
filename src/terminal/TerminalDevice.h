#pragma once
// src/terminal/: the terminal in place of the PC display and keyboard: raw mode and its exit list,
// signals, rendering the screen model, and the device that joins them with the keys decoded by
// keyboard/ and the character set of charset/. Beside the console: it implements the console's
// device interface and reads redirected answers in the terminal's character set.
// The console device of the program: the terminal on standard input and output, or the plain
// streams when they are redirected. Construction only looks (which streams are terminals, the
// terminal size, the terminal's name and colours and the locale); `start` takes the terminal,
// `finish` gives it back. A terminal that cannot place the cursor (TERM=dumb) gets what a
// redirected output gets, plain text in its character set: the prompts and the answers, no escape
// sequences.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "charset/TypedCharset.h"
#include "console/ConsoleDevice.h"
#include "keyboard/TerminalKeyboard.h"
#include "terminal/Signals.h"
#include "terminal/TerminalRenderer.h"
#include "terminal/TerminalSession.h"

namespace mentry::terminal {

class TerminalDevice : public console::ConsoleDevice {
  public:
    TerminalDevice();
    ~TerminalDevice() override;  // gives the terminal back when `finish` did not run
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;

    // Installs the signal handlers, switches the keyboard to raw mode and the screen to the
    // run's modes (autowrap off, cursor hidden). Draws nothing: the first present paints. False
    // when the signal handling cannot be set up.
    bool start();
    // The last present, then the terminal given back with the cursor at column 1 below the last
    // output. Standard output is flushed in either case.
    void finish(const console::ScreenState& screen);

    // What standard output gets: the bytes as they are (not a terminal), plain text in the
    // terminal's character set (a terminal that cannot place the cursor), or the screen drawn.
    enum class OutputForm { Redirected, PlainText, Screen };

    bool inputIsKeyboard() override { return inputTerminal_; }
    bool outputIsScreen() override { return outputForm_ == OutputForm::Screen; }
    // Standard output is a terminal, also one that only shows plain text.
    bool outputIsTerminal() const { return outputForm_ != OutputForm::Redirected; }
    // The locale's character set, which the terminal is shown in and typed and redirected text
    // is read in.
    const std::string& codeset() const { return codeset_; }

    std::optional<keys::KeyPress> nextKey(bool wait) override;
    void awaitInput() override;
    bool keyWaiting() override;
    void discardTypeAhead() override;

    std::optional<std::uint8_t> readInputByte() override;
    bool inputByteWaiting() override;

    void present(const console::ScreenState& screen) override;
    void bell() override;
    // On a redirected output the upper half of code page 437 as its glyphs in the locale's
    // character set, the rest as it is (in the C locale every byte as it is); on a plain-text
    // terminal each byte as its glyph.
    void writeOutput(std::string_view bytes) override;

  private:
    // Standard input as construction found it: a terminal with its settings then, or whether a
    // read of it never waits (a disk file).
    struct InputStream {
        std::optional<termios> terminalSettings;
        bool neverWaits = false;
    };
    static InputStream inputStreamOf(int fd);

    // Nothing more will be typed once the terminal hung up and the last key is taken.
    void endIfHungUp();
    void followSignals();
    bool fillInput(bool wait);
    void flush();

    const InputStream inputStream_;
    bool inputTerminal_;
    OutputForm outputForm_;
    std::string codeset_;
    std::unique_ptr<charset::TypedCharset> charset_;
    bool started_ = false;
    bool finished_ = false;
    TerminalSession session_;
    TerminalRenderer renderer_;
    // A redirected output gets the letters of code page 437 in the locale's character set: the
    // transcript is read by the tools of that locale. The C locale keeps code page 437's bytes,
    // for scripts that want them.
    bool transcribes_;
    std::unique_ptr<keyboard::TerminalKeyboard> keyboard_;
    const console::ScreenState* lastScreen_ =
        nullptr;  // the model, kept by the console for the run
    std::string output_;
    std::string farewell_;  // what the exit list writes first when the terminal is given back
    std::string input_;
    std::size_t inputRead_ = 0;
    bool inputEnded_ = false;
    bool outputGone_ = false;  // its reader went away: the rest of the output is dropped
};

}  // namespace mentry::terminal
