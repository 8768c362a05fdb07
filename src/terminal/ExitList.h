#pragma once
// Every setting the program makes on the terminal, with the way to undo it. Undoing runs in
// reverse order, on the orderly end as well as from a signal handler, so it uses only
// async-signal-safe calls (write, tcsetattr) and fixed storage.
#include <csignal>
#include <cstddef>
#include <string_view>

#include <termios.h>

namespace mentry::terminal {

class ExitList {
  public:
    static constexpr int kCapacity = 16;
    static constexpr std::size_t kMaxBytes = 48;

    // The one list of the process: the signal handlers reach it.
    static ExitList& process();

    // Writes `enter` to `fd` now and `leave` when the terminal is given back. False when the
    // list is full or a text is too long (nothing is written then).
    bool enterBytes(int fd, std::string_view enter, std::string_view leave);
    // The same, except that the caller writes `enter` itself, with its own first output: the
    // screen's modes go out in one write with the first screen.
    bool registerBytes(int fd, std::string_view enter, std::string_view leave);
    // Switches terminal `fd` from `before`, its settings as the caller has just read them, to
    // `during` now, and back to `before` when the terminal is given back. False when the list is
    // full.
    bool enterTermios(int fd, const termios& before, const termios& during);

    // Bytes written first when the terminal is given back, before the settings are undone: the
    // move of the cursor below the last output. Safe against a handler that runs meanwhile.
    bool setFarewell(int fd, std::string_view bytes);

    // Gives the terminal back: the farewell, then every setting undone, newest first. Does nothing
    // when already given back. Async-signal-safe; the signals wait while it runs, here and in
    // `reenter` and `release`.
    void leave();
    // Takes the terminal again after `leave` (a resumed job), oldest setting first.
    // Async-signal-safe.
    void reenter();
    // Gives the terminal back for good: a later `reenter` does nothing.
    void release();

    bool taken() const { return taken_ != 0; }
    int size() const { return count_; }

  private:
    struct Entry {
        bool isTermios = false;
        int fd = -1;
        char enter[kMaxBytes] = {};
        std::size_t enterSize = 0;
        char leave[kMaxBytes] = {};
        std::size_t leaveSize = 0;
        termios before{};
        termios during{};
    };
    struct Farewell {
        char bytes[kMaxBytes] = {};
        std::size_t size = 0;
    };

    // `leave` with the signals held by the caller.
    void leaveHeld();
    static void apply(const Entry& entry, bool entering);

    Entry entries_[kCapacity];
    volatile std::sig_atomic_t count_ = 0;
    volatile std::sig_atomic_t taken_ = 0;
    volatile std::sig_atomic_t released_ = 0;
    Farewell farewells_[2];
    int farewellFd_ = -1;
    volatile std::sig_atomic_t farewellIndex_ = 0;
};

}  // namespace mentry::terminal
