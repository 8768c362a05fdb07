// The keyboard reading real file descriptors: pipes for the keys and the wake-ups, and a
// pseudo-terminal in raw mode for the hang-up a terminal gives.
#include "keyboard/TerminalKeyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "keyboard/KeyPressText.h"

namespace mentry::keyboard {
namespace {

using testing::keyText;

class Pipe {
  public:
    Pipe() { EXPECT_EQ(pipe(ends_), 0); }
    ~Pipe() {
        closeWriteEnd();
        close(ends_[0]);
    }
    int readEnd() const { return ends_[0]; }
    void write(std::string_view bytes) {
        ASSERT_EQ(::write(ends_[1], bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }
    void closeWriteEnd() {
        if (ends_[1] >= 0) close(ends_[1]);
        ends_[1] = -1;
    }

  private:
    int ends_[2] = {-1, -1};
};

// With `wait`, as the device waits for a key: asleep until input comes, or the terminal hangs up.
std::string nextText(TerminalKeyboard& keyboard, bool wait) {
    std::optional<keys::KeyPress> key = keyboard.next();
    while (wait && !key && !keyboard.hungUp()) {
        keyboard.awaitInput();
        key = keyboard.take();
    }
    return key ? keyText(*key) : "nothing";
}

class TerminalKeyboardPipes : public ::testing::Test {
  protected:
    Pipe keys;
    TerminalKeyboard keyboard{keys.readEnd(), 0x7F};
};

TEST_F(TerminalKeyboardPipes, NothingTypedGivesNothing) {
    EXPECT_EQ(nextText(keyboard, false), "nothing");
    EXPECT_EQ(nextText(keyboard, false), "nothing");
    EXPECT_FALSE(keyboard.queued());
}

TEST_F(TerminalKeyboardPipes, TypeAheadComesInOrder) {
    keys.write("a\x1b[A\xc3\xb6\x7f\x1bOP\r");
    for (const char* expected : {"61", "00 48", "text 94", "08", "00 3B", "0D"}) {
        EXPECT_EQ(nextText(keyboard, false), expected);
    }
    EXPECT_EQ(nextText(keyboard, false), "nothing");
}

TEST_F(TerminalKeyboardPipes, WaitingForAKeyThatComesInPieces) {
    keys.write("\x1b[2");
    keys.write("4~");
    EXPECT_EQ(nextText(keyboard, true), "00 86");
}

TEST_F(TerminalKeyboardPipes, LoneEscIsResolvedWhileWaiting) {
    keys.write("\x1b");
    EXPECT_EQ(nextText(keyboard, true), "1B");
    EXPECT_FALSE(keyboard.queued());
}

// A loop that polls sleeps between its polls until the lone Esc is due.
TEST_F(TerminalKeyboardPipes, LoneEscIsResolvedByPollsBetweenSleeps) {
    keys.write("\x1b");
    std::string key = nextText(keyboard, false);
    while (key == "nothing") {
        EXPECT_FALSE(keyboard.awaitInput());
        key = nextText(keyboard, false);
    }
    EXPECT_EQ(key, "1B");
    EXPECT_EQ(nextText(keyboard, false), "nothing");
}

// The program may be busy elsewhere while the rest of a sequence waits in the pipe.
TEST_F(TerminalKeyboardPipes, SequenceReadLateAfterABusySpellStaysWhole) {
    keys.write("\x1b");
    EXPECT_EQ(nextText(keyboard, false), "nothing");
    keys.write("[A");
    usleep(3 * KeyDecoder::kEscapeTimeoutMs * 1000);
    EXPECT_EQ(nextText(keyboard, false), "00 48");
}

TEST_F(TerminalKeyboardPipes, DiscardDropsTypeAheadAndHalfSequences) {
    keys.write("abc\x1b[");
    keyboard.discard();
    EXPECT_FALSE(keyboard.queued());
    keys.write("A");
    EXPECT_EQ(nextText(keyboard, true), "41");
}

TEST_F(TerminalKeyboardPipes, EndOfInputIsAHangUpAfterTheLastKeys) {
    keys.write("x\x1b");
    keys.closeWriteEnd();
    EXPECT_EQ(nextText(keyboard, true), "78");
    EXPECT_EQ(nextText(keyboard, true), "1B");
    EXPECT_EQ(nextText(keyboard, true), "nothing");
    EXPECT_EQ(nextText(keyboard, false), "nothing");
    EXPECT_TRUE(keyboard.hungUp());
}

// While keys are queued the terminal is not read: the rest of a paste waits in the kernel.
TEST_F(TerminalKeyboardPipes, ReadsNoMoreWhileKeysAreQueued) {
    const std::size_t pasted = 3 * TerminalKeyboard::kReadChunk;
    keys.write(std::string(pasted, 'a'));
    auto leftInPipe = [&] {
        int left = 0;
        EXPECT_EQ(ioctl(keys.readEnd(), FIONREAD, &left), 0);
        return static_cast<std::size_t>(left);
    };
    EXPECT_EQ(nextText(keyboard, false), "61");
    EXPECT_EQ(leftInPipe(), pasted - TerminalKeyboard::kReadChunk);
    for (std::size_t i = 1; i < TerminalKeyboard::kReadChunk; ++i)
        ASSERT_EQ(nextText(keyboard, false), "61");
    EXPECT_EQ(leftInPipe(), pasted - TerminalKeyboard::kReadChunk);
    EXPECT_FALSE(keyboard.queued());
    EXPECT_EQ(nextText(keyboard, false), "61");
    EXPECT_EQ(leftInPipe(), pasted - 2 * TerminalKeyboard::kReadChunk);
}

// Cooked mode made Enter a line feed in what was typed before raw mode; after it, a line feed is
// Ctrl+J again.
TEST_F(TerminalKeyboardPipes, EnterTypedBeforeRawModeIsEnterAgain) {
    keyboard.typedBeforeRawMode(4, true);
    keys.write("a\nb\n\n");
    std::string got;
    for (int i = 0; i < 5; ++i)
        got += nextText(keyboard, true) + " ";
    EXPECT_EQ(got, "61 0D 62 0D 0A ");
}

// A resize or a continue writes the wake-up pipe: the sleep ends and takes the byte out, so
// that the next sleep sleeps again instead of returning at once for ever.
TEST(TerminalKeyboardWakeUp, EndsTheSleepAndIsTakenOut) {
    Pipe keys;
    Pipe wake;
    ASSERT_EQ(fcntl(wake.readEnd(), F_SETFL, O_NONBLOCK), 0);
    TerminalKeyboard keyboard(keys.readEnd(), 0x7F, wake.readEnd());
    wake.write("ww");
    EXPECT_TRUE(keyboard.awaitInput());
    pollfd watched{wake.readEnd(), POLLIN, 0};
    EXPECT_EQ(poll(&watched, 1, 0), 0);
    keys.write("k");
    EXPECT_FALSE(keyboard.awaitInput());
    EXPECT_EQ(nextText(keyboard, false), "6B");
    // Waiting for a key is not ended by a wake-up: the device sleeps on that pipe itself.
    wake.write("w");
    keys.write("j");
    EXPECT_EQ(nextText(keyboard, true), "6A");
}

// Where the terminal's erase is Ctrl+H, that byte is Backspace and 0x7F a key of its own.
TEST(TerminalKeyboardErase, ControlHIsBackspaceWhereItIsTheErase) {
    Pipe keys;
    TerminalKeyboard keyboard(keys.readEnd(), 0x08);
    keys.write("\x7f\x08");
    EXPECT_EQ(nextText(keyboard, true), "7F");
    EXPECT_EQ(nextText(keyboard, true), "08");
}

// A pseudo-terminal: the test types into the master side; the keyboard reads the raw slave.
class PseudoTerminal {
  public:
    PseudoTerminal() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master_, 0);
        EXPECT_EQ(grantpt(master_), 0);
        EXPECT_EQ(unlockpt(master_), 0);
        slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
        EXPECT_GE(slave_, 0);
        termios mode{};
        tcgetattr(slave_, &mode);
        cfmakeraw(&mode);
        tcsetattr(slave_, TCSANOW, &mode);
    }
    ~PseudoTerminal() {
        hangUp();
        close(slave_);
    }
    int slave() const { return slave_; }
    void type(std::string_view bytes) {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void hangUp() {
        if (master_ >= 0) close(master_);
        master_ = -1;
    }

  private:
    int master_ = -1;
    int slave_ = -1;
};

TEST(TerminalKeyboardPty, DecodesWhatTheTerminalSends) {
    PseudoTerminal terminal;
    TerminalKeyboard keyboard(terminal.slave(), 0x7F);
    terminal.type("\x1b[15;5~\x1bx\xc3\xa4\x03");
    for (const char* expected : {"00 62", "00 2D", "text 84", "03"}) {
        EXPECT_EQ(nextText(keyboard, true), expected);
    }
}

TEST(TerminalKeyboardPty, HangUpEndsTheWait) {
    PseudoTerminal terminal;
    TerminalKeyboard keyboard(terminal.slave(), 0x7F);
    terminal.type("q");
    EXPECT_EQ(nextText(keyboard, true), "71");
    terminal.hangUp();
    EXPECT_EQ(nextText(keyboard, true), "nothing");
    EXPECT_TRUE(keyboard.hungUp());
}

}  // namespace
}  // namespace mentry::keyboard
