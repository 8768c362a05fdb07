#pragma once
// The keyboard of a terminal on a file descriptor in raw mode: reads what is there, decodes it,
// and keeps the type-ahead in order. A break (SIGINT) arrives as a byte on `breakFd`.
//
// When the terminal hangs up (a read gives end of file or EIO) the keyboard stops reading it:
// keys already typed are still handed out, after that `next` returns nothing at once, also when
// asked to wait, and `hungUp()` says so, so that the device can end the program.
#include <cstdint>
#include <deque>
#include <optional>

#include "console/KeyPress.h"
#include "host/KeyDecoder.h"

namespace mentry::host {

class TerminalKeyboard {
  public:
    // `breakFd` is the read end of a pipe that the SIGINT handler writes one byte to; -1: none.
    // `wakeFd` is the non-blocking read end of a pipe written when the screen must be shown
    // again (a resize, a continue); it ends the idle wait, which empties it. -1: none.
    TerminalKeyboard(int fd, std::uint8_t erase, int breakFd, int wakeFd = -1);

    // wait=false: returns at once when a key is there; otherwise it may sleep up to
    // `kIdleWaitMs`, waking at once when a key, a break or a wake-up arrives, then returns what
    // came (or nothing).
    // wait=true: waits until a key (or a break) arrives, or the terminal hangs up.
    std::optional<KeyPress> next(bool wait);
    bool waiting();
    // Drops the type-ahead, the breaks not yet taken and any half-received sequence.
    void discard();
    bool hungUp() const { return hungUp_; }

    // Long enough that a loop polling for keys costs next to nothing; below the Esc timeout, so
    // that a poll that finds a lone Esc returns before judging it.
    static constexpr int kIdleWaitMs = 40;

  private:
    // Waits up to `timeoutMs` (-1: without limit) for input, then reads everything there is.
    void readAvailable(int timeoutMs);
    // One poll and the reads it allows; whether anything was read.
    bool readOnce(int timeoutMs);
    // Sleeps up to `timeoutMs` until input, a break or a wake-up is there; reads nothing.
    void sleepUntilInput(int timeoutMs);
    void drainWake();
    void readKeys();
    void readBreaks();
    void collectDecoded();
    std::optional<KeyPress> takeQueued();
    // Until the undecided bytes time out; -1 when nothing is undecided.
    int msUntilDecoderDeadline() const;

    int fd_;
    int breakFd_;
    int wakeFd_;
    bool hungUp_ = false;
    KeyDecoder decoder_;
    std::deque<KeyPress> queue_;
};

}  // namespace mentry::host
