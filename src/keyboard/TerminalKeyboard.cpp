#include "keyboard/TerminalKeyboard.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "posix/Retry.h"

namespace mentry::keyboard {

namespace {

// Discarding type-ahead reads what waits, but not for ever under a flood.
constexpr int kMaxDiscardRounds = 64;

std::uint64_t monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1'000'000u;
}

bool readable(const pollfd& watched) {
    return watched.fd >= 0 && (watched.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

}  // namespace

TerminalKeyboard::TerminalKeyboard(int fd, std::uint8_t erase, int wakeFd,
                                   const charset::TypedCharset* charset, bool linuxConsole)
    : fd_(fd), wakeFd_(wakeFd), hungUp_(fd < 0), decoder_(erase, charset, linuxConsole) {}

void TerminalKeyboard::typedBeforeRawMode(std::size_t count, bool enterWasLineFeed) {
    earlyBytes_ = count;
    earlyEnterWasLineFeed_ = enterWasLineFeed;
}

std::optional<keys::KeyPress> TerminalKeyboard::next() {
    // Undecided bytes are judged only after a look at the terminal: bytes that waited there
    // while the program was busy were sent in time.
    bool looked = queue_.empty();
    if (looked) readOnce(0);
    collectDecoded(looked);
    return take();
}

bool TerminalKeyboard::awaitInput() {
    if (!queue_.empty()) return false;
    bool woken = readOnce(msUntilDecoderDeadline(), true) == Ready::Woken;
    collectDecoded(true);
    return woken;
}

void TerminalKeyboard::discard() {
    decoder_.clear();
    queue_.clear();
    for (int round = 0; round < kMaxDiscardRounds && readOnce(0) != Ready::Nothing; ++round) {
        decoder_.clear();
        queue_.clear();
    }
    decoder_.clear();
    queue_.clear();
}

TerminalKeyboard::Ready TerminalKeyboard::readOnce(int timeoutMs, bool watchWake) {
    pollfd watched[2] = {{hungUp_ ? -1 : fd_, POLLIN, 0}, {watchWake ? wakeFd_ : -1, POLLIN, 0}};
    if (watched[0].fd < 0 && watched[1].fd < 0) return Ready::Nothing;
    int ready = poll(watched, 2, timeoutMs);
    // A signal cut the wait short: its handler may have just written the wake-up byte.
    if (ready < 0 && errno == EINTR) ready = poll(watched, 2, 0);
    if (ready <= 0) return Ready::Nothing;
    if (readable(watched[0])) readKeys();
    return readable(watched[1]) && drainWake() ? Ready::Woken : Ready::Read;
}

// The wake-up has done its work by ending the sleep: the caller shows the screen, and what the
// signal asked for is noted apart from the pipe.
bool TerminalKeyboard::drainWake() {
    char buffer[64];
    ssize_t count;
    do {
        MENTRY_RETRY(count, read(wakeFd_, buffer, sizeof buffer));
    } while (count > 0);
    if (count == 0) wakeFd_ = -1;  // the writing end is gone
    return true;
}

void TerminalKeyboard::readKeys() {
    if (typedWhileGivenBack_ != nullptr) earlyBytes_ += typedWhileGivenBack_();
    char buffer[kReadChunk];
    ssize_t count;
    MENTRY_RETRY(count, read(fd_, buffer, sizeof buffer));
    if (count > 0) {
        auto size = static_cast<std::size_t>(count);
        // Cooked mode had turned Enter into a line feed before raw mode was taken (or taken
        // again).
        for (std::size_t i = 0; i < size && earlyBytes_ > 0; ++i, --earlyBytes_) {
            if (earlyEnterWasLineFeed_ && buffer[i] == '\n') buffer[i] = '\r';
        }
        decoder_.feed(std::string_view(buffer, size), monotonicMs());
    } else if (count == 0 || errno != EAGAIN) {
        // End of file or EIO: nobody will type any more. What came before still counts.
        hungUp_ = true;
        decoder_.flush();
    }
}

void TerminalKeyboard::collectDecoded(bool mayTimeOut) {
    std::uint64_t now = mayTimeOut ? monotonicMs() : 0;
    while (auto key = decoder_.next(now))
        queue_.push_back(std::move(*key));
}

std::optional<keys::KeyPress> TerminalKeyboard::take() {
    if (queue_.empty()) return std::nullopt;
    keys::KeyPress key = std::move(queue_.front());
    queue_.pop_front();
    return key;
}

int TerminalKeyboard::msUntilDecoderDeadline() const {
    std::optional<std::uint64_t> deadline = decoder_.deadline();
    if (!deadline) return -1;
    std::uint64_t now = monotonicMs();
    return *deadline > now ? static_cast<int>(*deadline - now) : 0;
}

}  // namespace mentry::keyboard
