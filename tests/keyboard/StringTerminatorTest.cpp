// A terminal's string (a colour or title reply) ended by the 8-bit ST, 0x9C: one unreported key,
// and the keys after it are keys. In UTF-8 a 0x9C inside a character of the string ends nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "keyboard/KeyDecoder.h"
#include "keyboard/KeyPressText.h"

namespace mentry::keyboard {
namespace {

using testing::keyText;

std::string decodedAtOnce(KeyDecoder& decoder, const std::string& bytes) {
    decoder.feed(bytes, 0);
    std::string keys;
    while (const std::optional<keys::KeyPress> key = decoder.next(0))
        keys += (keys.empty() ? "" : " | ") + keyText(*key);
    return keys;
}

TEST(StringTerminator, The8BitStEndsAStringInUtf8OutsideACharacter) {
    KeyDecoder decoder;
    EXPECT_EQ(decodedAtOnce(decoder,
                            "\x1b]11;rgb:0/0/0\x9c"
                            "a"),
              "unreported | 61");
    // Ĝ is C4 9C, é is C3 A9, 😀 is F0 9F 98 80: none ends the title.
    EXPECT_EQ(decodedAtOnce(decoder,
                            "\x1b]2;\xc4\x9c\xc3\xa9\xf0\x9f\x98\x80\x9c"
                            "b"),
              "unreported | 62");
    EXPECT_EQ(decodedAtOnce(decoder,
                            "\x1bP1$r0m\x9c"
                            "c"),
              "unreported | 63");
}

// Where a byte is a character of its own, 0x9C is always ST.
TEST(StringTerminator, The8BitStEndsAStringInLatin1) {
    std::unique_ptr<charset::TypedCharset> latin1 = charset::TypedCharset::forCodeset("ISO-8859-1");
    ASSERT_TRUE(latin1);
    KeyDecoder decoder(0x7F, latin1.get());
    EXPECT_EQ(decodedAtOnce(decoder,
                            "\x1b]2;\xc4\x9c"
                            "a"),
              "unreported | 61");
}

}  // namespace
}  // namespace mentry::keyboard
