// Esc and a letter that come in one read are Alt with that letter at once: nothing waits for the
// time that tells a lone Esc from a sequence.
#include <gtest/gtest.h>

#include <string>

#include "keyboard/KeyDecoder.h"
#include "keyboard/KeyPressText.h"

namespace mentry::keyboard {
namespace {

using testing::keyText;

TEST(AltKeyAtOnce, EscAndALetterInOneReadAreDecidedWhenTheyCome) {
    const struct {
        const char* bytes;
        const char* key;
    } cases[] = {{"\x1bx", "00 2D"},
                 {"\x1b"
                  "a",
                  "00 1E"},
                 {"\x1bZ", "00 2C"},
                 {"\x1b"
                  "7",
                  "00 7E"},
                 {"\x1b=", "00 83"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes + 1);
        KeyDecoder decoder;
        decoder.feed(c.bytes, 1000);
        EXPECT_EQ(decoder.deadline(), std::nullopt);
        const std::optional<keys::KeyPress> key = decoder.next(1000);
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(keyText(*key), c.key);
        EXPECT_EQ(decoder.next(1000), std::nullopt);
    }
}

}  // namespace
}  // namespace mentry::keyboard
