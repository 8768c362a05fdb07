#pragma once
// The settings a run makes on its terminal, each registered with its inverse on the process exit
// list: raw mode on the keyboard side; autowrap off, a hidden cursor and, on the way out, the
// cursor's own shape and plain attributes on the screen side.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <termios.h>

namespace mentry::terminal {

// No echo, no line editing, no signal keys, no flow control, no CR-to-LF translation and no
// output processing (the renderer writes CR LF itself); reads return every byte at once.
termios rawSettings(const termios& original);

class TerminalSession {
  public:
    // Raw mode on `fd`, whose settings `original` were just read; remembers the terminal's erase
    // character. False when the settings cannot be made.
    bool takeKeyboard(int fd, const termios& original);
    // Screen modes on `fd`: their bytes are appended to `opening`, for the caller to write
    // with its first output. On `xterm` also its meta-sends-Esc mode, so that Alt+letter comes as
    // Esc and the letter (as other terminals send it) rather than as an 8-bit character.
    bool takeScreen(int fd, std::string& opening, bool xterm = false);

    // The erase character the user's terminal settings name (0x7F when unknown).
    std::uint8_t erase() const { return erase_; }
    // How many bytes were typed before raw mode was taken, and whether the settings before it
    // turned Enter (CR) into a line feed in them.
    std::size_t typedBeforeRawMode() const { return typedBefore_; }
    bool enterWasLineFeed() const { return enterWasLineFeed_; }

    // After a stop gave the terminal back, or a continue (`continued`): when the job is in the
    // background, gives the terminal back and waits, stopped, until it is in the foreground; then
    // takes the terminal again. True when the terminal was taken again just now.
    bool retakeIfGivenBack(bool continued);

    // What the cursor move below the last output is, should the run end by a signal.
    void setFarewell(std::string_view bytes);

    // Gives everything back for good, newest setting first.
    void giveBack();

    bool active() const { return active_; }

  private:
    int screenFd_ = -1;
    std::uint8_t erase_ = 0x7F;
    std::size_t typedBefore_ = 0;
    bool enterWasLineFeed_ = false;
    bool active_ = false;
};

}  // namespace mentry::terminal
