// Type-ahead longer than one read of the keyboard, through a real pipe: what was typed before raw
// mode keeps its Enter in every read it spans, and a discard takes all of it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "keyboard/KeyPressText.h"
#include "keyboard/TerminalKeyboard.h"

namespace mentry::keyboard {
namespace {

using testing::keyText;

struct Pipe {
    int ends[2] = {-1, -1};
    Pipe() {
        EXPECT_EQ(pipe(ends), 0);
        EXPECT_EQ(fcntl(ends[1], F_SETPIPE_SZ, 1 << 16), 1 << 16);
    }
    ~Pipe() {
        close(ends[0]);
        close(ends[1]);
    }
    void write(std::string_view bytes) const {
        ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
};

std::string nextKey(TerminalKeyboard& keyboard) {
    std::optional<keys::KeyPress> key = keyboard.next();
    while (!key && !keyboard.hungUp()) {
        keyboard.awaitInput();
        key = keyboard.take();
    }
    return key ? keyText(*key) : "nothing";
}

// 6,000 bytes typed under cooked mode, which made each Enter a line feed: one in the first read,
// one early in the second and the last of them; the line feed after them was typed in raw mode.
TEST(LongTypeAhead, EnterTypedBeforeRawModeStaysEnterBeyondTheFirstRead) {
    constexpr std::size_t kEarly = 6000;
    static_assert(kEarly > TerminalKeyboard::kReadChunk);
    std::string typed(kEarly, 'a');
    const std::size_t enters[] = {100, TerminalKeyboard::kReadChunk + 10, kEarly - 1};
    for (std::size_t at : enters)
        typed[at] = '\n';
    typed += '\n';
    Pipe keys;
    keys.write(typed);
    TerminalKeyboard keyboard(keys.ends[0], 0x7F);
    keyboard.typedBeforeRawMode(kEarly, true);
    std::string got;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const std::string key = nextKey(keyboard);
        if (key != "61") got += std::to_string(i) + ":" + key + " ";
    }
    EXPECT_EQ(got, "100:0D 4106:0D 5999:0D 6000:0A ");
}

// Far more than one read waits: the discard leaves none of it, and the next key is one typed
// after it.
TEST(LongTypeAhead, ADiscardTakesEverythingTypedAhead) {
    Pipe keys;
    keys.write(std::string(5 * TerminalKeyboard::kReadChunk + 7, 'x'));
    TerminalKeyboard keyboard(keys.ends[0], 0x7F);
    EXPECT_EQ(nextKey(keyboard), "78");
    keyboard.discard();
    EXPECT_FALSE(keyboard.queued());
    keys.write("k");
    EXPECT_EQ(nextKey(keyboard), "6B");
}

}  // namespace
}  // namespace mentry::keyboard
