#include "terminal/TerminalDevice.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "posix/HeldSignals.h"
#include "posix/Retry.h"
#include "terminal/ExitList.h"
#include "terminal/TerminalKind.h"

namespace mentry::terminal {

namespace {

constexpr int kInputFd = 0;
constexpr int kOutputFd = 1;
constexpr std::size_t kOutputBufferLimit = 8192;
constexpr std::size_t kInputChunk = 4096;

TerminalDevice::OutputForm outputFormOf(int fd) {
    if (::isatty(fd) != 1) return TerminalDevice::OutputForm::Redirected;
    return environmentShowsPlainText() ? TerminalDevice::OutputForm::PlainText
                                       : TerminalDevice::OutputForm::Screen;
}

TerminalSize terminalSize(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return {};
    return TerminalSize{size.ws_row, size.ws_col};
}

}  // namespace

// One look tells a disk file, a pipe and a device apart; only a device may be a terminal, whose
// settings are then read once, for raw mode to start from.
TerminalDevice::InputStream TerminalDevice::inputStreamOf(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return {};
    if (S_ISREG(status.st_mode)) return {std::nullopt, true};
    termios settings{};
    if (S_ISCHR(status.st_mode) && ::tcgetattr(fd, &settings) == 0) return {settings, false};
    return {};
}

TerminalDevice::TerminalDevice()
    : inputStream_(inputStreamOf(kInputFd)),
      inputTerminal_(inputStream_.terminalSettings.has_value()),
      outputForm_(outputFormOf(kOutputFd)),
      codeset_(charset::environmentCodeset()),
      charset_(inputTerminal_ ? charset::TypedCharset::forCodeset(codeset_) : nullptr),
      renderer_(environmentColourForm(), charset::glyphsForCodeset(codeset_),
                outputForm_ == OutputForm::Screen ? terminalSize(kOutputFd) : TerminalSize{}),
      transcribes_(outputForm_ == OutputForm::Redirected && !charset::isAsciiCodeset(codeset_)) {}

TerminalDevice::~TerminalDevice() {
    if (!started_ || finished_) return;
    // The model may be gone already; the exit list's farewell still puts the cursor below the
    // output that the last present showed.
    flush();
    session_.giveBack();
}

bool TerminalDevice::start() {
    if (started_) return true;
    started_ = true;
    int terminalFd = inputTerminal_ ? kInputFd : outputIsTerminal() ? kOutputFd : -1;
    if (!Signals::install(inputTerminal_, terminalFd)) return false;
    // A stop or an end that comes while the terminal is being taken waits until it is taken
    // whole: its handler then gives back all of it, and a continue takes all of it again. Without
    // a terminal nothing changes hands.
    std::optional<posix::HeldSignals> held;
    if (inputTerminal_ || outputIsScreen()) held.emplace();
    if (inputTerminal_ && session_.takeKeyboard(kInputFd, *inputStream_.terminalSettings)) {
        // SIGINT ends the run as SIGTERM does; Ctrl+C is a key.
        keyboard_ = std::make_unique<keyboard::TerminalKeyboard>(
            kInputFd, session_.erase(), Signals::wakeReadFd(), charset_.get(),
            environmentIsLinuxConsole());
        keyboard_->typedBeforeRawMode(session_.typedBeforeRawMode(), session_.enterWasLineFeed());
        keyboard_->countTypedWhileGivenBack(Signals::takeTypedWhileGivenBack);
    }
    // The modes go out with the first screen, in one write.
    if (outputIsScreen()) session_.takeScreen(kOutputFd, output_, environmentIsXterm());
    return true;
}

void TerminalDevice::finish(const console::ScreenState& screen) {
    if (finished_) return;
    present(screen);
    if (outputIsScreen()) output_ += renderer_.farewell(screen);
    flush();
    session_.setFarewell({});
    farewell_.clear();
    session_.giveBack();
    finished_ = true;
}

// Redirected output waits in the buffer: it is written before the program waits for input.
void TerminalDevice::present(const console::ScreenState& screen) {
    lastScreen_ = &screen;
    if (!outputIsScreen()) return;
    followSignals();
    output_ += renderer_.render(screen);
    // Mostly the same as before: a typed key moves the cursor along its row.
    const std::string& farewell = renderer_.farewell(screen);
    if (farewell != farewell_) {
        session_.setFarewell(farewell);
        farewell_ = farewell;
    }
    flush();
}

// A stop and continue, or a resize, since the last present: the whole screen is painted again,
// once the job is in the foreground.
void TerminalDevice::followSignals() {
    bool resumed = Signals::takeResume();
    bool retaken = session_.retakeIfGivenBack(resumed);
    if (resumed || retaken) {
        // The continue that ended a wait for the foreground is answered by this one repaint.
        Signals::takeResume();
        renderer_.invalidate();
    }
    if (Signals::takeResize()) renderer_.resize(terminalSize(kOutputFd));
}

void TerminalDevice::bell() {
    // In the same stream as the screen's bytes, so it sounds in order with them; a long run of
    // them (a paste far past the longest answer) goes out before the next present.
    output_ += '\a';
    if (output_.size() >= kOutputBufferLimit) flush();
}

// Only a redirected output or a plain-text terminal gets bytes past the screen model: on a screen
// every text, the run-time texts too, goes through the model.
void TerminalDevice::writeOutput(std::string_view bytes) {
    if (outputForm_ == OutputForm::PlainText) {
        // The terminal shows characters, not code page 437: each byte as its glyph, the line
        // ends, tabs and the bell as they are.
        for (char byte : bytes) {
            if (byte == '\r' || byte == '\n' || byte == '\t' || byte == '\a') {
                output_ += byte;
            } else {
                output_ += renderer_.glyphs()[static_cast<std::uint8_t>(byte)];
            }
        }
    } else if (transcribes_) {
        // The lower half, line ends (CR LF) and the other control bytes among it, stays what it
        // is: each run of it goes on in one piece, the upper half byte by byte as its glyph.
        const auto upper = [](char byte) { return static_cast<std::uint8_t>(byte) >= 0x80; };
        const char* const end = bytes.data() + bytes.size();
        for (const char* from = bytes.data(); from != end;) {
            const char* const run = std::find_if(from, end, upper);
            output_.append(from, static_cast<std::size_t>(run - from));
            for (from = run; from != end && upper(*from); ++from)
                output_ += renderer_.glyphs()[static_cast<std::uint8_t>(*from)];
        }
    } else {
        output_ += bytes;
    }
    if (output_.size() >= kOutputBufferLimit) flush();
}

std::optional<keys::KeyPress> TerminalDevice::nextKey(bool wait) {
    if (!keyboard_) return std::nullopt;
    for (;;) {
        // Waiting, the sleep is the look at the terminal: a typed key costs it and one read.
        std::optional<keys::KeyPress> key = wait ? keyboard_->take() : keyboard_->next();
        if (key) return key;
        if (!wait) {
            endIfHungUp();
            return std::nullopt;
        }
        awaitInput();
    }
}

// Sleeps on the keyboard and the wake-up pipe, so that a resize or a continue
// repaints the screen while no key comes; wakes for nothing else, and takes in the keys it woke
// for, so that the next key needs no further look.
void TerminalDevice::awaitInput() {
    if (!keyboard_) return;
    endIfHungUp();
    flush();
    if (keyboard_->awaitInput() && lastScreen_ != nullptr) present(*lastScreen_);
}

// A terminal that hung up sends no more keys: the run ends the way a hang-up signal ends it
// (terminal state undone, the data file's buffer written out) instead of waiting for ever.
void TerminalDevice::endIfHungUp() {
    if (keyboard_->hungUp() && !keyboard_->queued()) {
        flush();
        Signals::endByHangUp();
    }
}

bool TerminalDevice::keyWaiting() {
    return keyboard_ && keyboard_->queued();
}

void TerminalDevice::discardTypeAhead() {
    if (keyboard_) keyboard_->discard();
}

std::optional<std::uint8_t> TerminalDevice::readInputByte() {
    if (inputRead_ == input_.size()) {
        // What was written so far appears before the program waits for its input; a disk file
        // keeps no one waiting, and the output goes on collecting.
        if (!inputStream_.neverWaits) flush();
        if (!fillInput(true)) return std::nullopt;
    }
    return static_cast<std::uint8_t>(input_[inputRead_++]);
}

bool TerminalDevice::inputByteWaiting() {
    return inputRead_ < input_.size() || fillInput(false);
}

// Reads the next chunk of redirected input; without `wait` only when it is there already.
bool TerminalDevice::fillInput(bool wait) {
    if (inputEnded_) return false;
    if (!wait) {
        pollfd watched{kInputFd, POLLIN, 0};
        if (::poll(&watched, 1, 0) <= 0) return false;
    }
    char chunk[kInputChunk];
    ssize_t got;
    MENTRY_RETRY(got, ::read(kInputFd, chunk, sizeof chunk));
    if (got <= 0) {
        inputEnded_ = true;  // a read error ends the input like its end does
        return false;
    }
    input_.assign(chunk, static_cast<std::size_t>(got));
    inputRead_ = 0;
    return true;
}

void TerminalDevice::flush() {
    if (outputGone_) output_.clear();
    std::size_t done = 0;
    while (done < output_.size()) {
        ssize_t written;
        MENTRY_RETRY(written, ::write(kOutputFd, output_.data() + done, output_.size() - done));
        if (written > 0) {
            done += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EAGAIN) {
            pollfd watched{kOutputFd, POLLOUT, 0};
            ::poll(&watched, 1, -1);
        } else {
            // The output is gone or full: what cannot be written is dropped, and once its reader
            // has gone, nothing more is tried.
            if (written < 0 && errno == EPIPE) outputGone_ = true;
            break;
        }
    }
    output_.clear();
    if (started_) Signals::handleRarelySent();
}

}  // namespace mentry::terminal
