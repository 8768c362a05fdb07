#pragma once
// The keyboard of a terminal on a file descriptor in raw mode: reads what is there, decodes it,
// and keeps the type-ahead in order. A break (SIGINT) arrives as a byte on `breakFd`.
#include <cstdint>
#include <deque>
#include <optional>

#include "console/ConsoleDevice.h"
#include "host/KeyDecoder.h"

namespace mentry::host {

class TerminalKeyboard {
public:
    // `breakFd` is the read end of a pipe that the SIGINT handler writes one byte to; -1: none.
    TerminalKeyboard(int fd, std::uint8_t erase, int breakFd);

    // wait=false: returns at once when a key is there; otherwise it may sleep up to
    // `kIdleWaitMs`, waking at once when a key arrives, then returns what came (or nothing).
    std::optional<KeyPress> next(bool wait);
    bool waiting();
    void discard();

    static constexpr int kIdleWaitMs = 4;

private:
    void readAvailable(int timeoutMs);

    int fd_;
    int breakFd_;
    KeyDecoder decoder_;
    std::deque<KeyPress> queue_;
};

}  // namespace mentry::host
