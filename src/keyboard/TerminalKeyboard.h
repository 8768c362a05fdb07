#pragma once
// The keyboard of a terminal on a file descriptor in raw mode: reads what is there, decodes it,
// and keeps the type-ahead in order.
//
// The terminal is read only while no key is queued, one chunk at a time: a paste of any size
// waits in the kernel's buffer and costs the program no more memory than one chunk.
//
// When the terminal hangs up (a read gives end of file or EIO) the keyboard stops reading it:
// keys already typed are still handed out, after that `next` and `awaitInput` return at once,
// and `hungUp()` says so, so that the device can end the program.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "charset/TypedCharset.h"
#include "keyboard/KeyDecoder.h"
#include "keys/KeyPress.h"

namespace mentry::keyboard {

class TerminalKeyboard {
  public:
    // `wakeFd` is the non-blocking read end of a pipe written when the screen must be shown
    // again (a resize, a continue); it ends `awaitInput`, which empties it. -1: none.
    // `charset`: the character set of typed characters when it is not UTF-8; kept by the caller.
    // `linuxConsole`: the terminal is the Linux console (see KeyDecoder).
    TerminalKeyboard(int fd, std::uint8_t erase, int wakeFd = -1,
                     const charset::TypedCharset* charset = nullptr, bool linuxConsole = false);

    // Bytes that were typed before raw mode was taken: the first `count` bytes read. With
    // `enterWasLineFeed` the terminal's cooked mode turned Enter into a line feed in them, which
    // is turned back.
    void typedBeforeRawMode(std::size_t count, bool enterWasLineFeed);
    // Asked before each read: how many bytes waiting now were typed while the terminal was given
    // back for a moment, under the same settings as those before raw mode. Async-signal-safe
    // counting is the caller's.
    void countTypedWhileGivenBack(std::size_t (*typedWhileGivenBack)()) {
        typedWhileGivenBack_ = typedWhileGivenBack;
    }

    // A key when one is there, at once; a wait for one is `awaitInput`, then `take`.
    std::optional<keys::KeyPress> next();
    // Sleeps until input or a wake-up is there, or until undecided bytes are due, and reads the
    // keys that came: a key costs the sleep and one read. Reads nothing
    // while a key is queued. True when a wake-up ended it.
    bool awaitInput();
    // A key already read and decided; looks at nothing.
    std::optional<keys::KeyPress> take();
    // Whether a key is queued already; reads nothing.
    bool queued() const { return !queue_.empty(); }
    // Drops the type-ahead (also what waits in the terminal) and any half-received sequence.
    void discard();
    bool hungUp() const { return hungUp_; }

    // One read's worth: what the queue and the decoder can hold at most.
    static constexpr std::size_t kReadChunk = 4096;

  private:
    enum class Ready { Nothing, Read, Woken };
    // Reads one chunk of keys when they are there; waits up to `timeoutMs` (-1: without limit)
    // for them, and with `watchWake` for the wake-up pipe, first.
    Ready readOnce(int timeoutMs, bool watchWake = false);
    bool drainWake();
    void readKeys();
    // The keys decided so far; with `mayTimeOut` also the undecided bytes whose time ran out.
    void collectDecoded(bool mayTimeOut);
    // Until the undecided bytes time out; -1 when nothing is undecided.
    int msUntilDecoderDeadline() const;

    int fd_;
    int wakeFd_;
    bool hungUp_ = false;
    std::size_t earlyBytes_ = 0;
    bool earlyEnterWasLineFeed_ = false;
    std::size_t (*typedWhileGivenBack_)() = nullptr;
    KeyDecoder decoder_;
    std::deque<keys::KeyPress> queue_;
};

}  // namespace mentry::keyboard
