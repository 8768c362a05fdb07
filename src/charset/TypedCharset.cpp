#include "charset/TypedCharset.h"

#include <cerrno>
#include <cstdint>

#include "charset/GlyphTable.h"

namespace mentry::charset {

namespace {

// No character set in use takes more bytes for one character.
constexpr std::size_t kLongestCharacter = 4;

bool isAscii(std::string_view codeset) {
    return codeset == "ANSI_X3.4-1968" || codeset == "ASCII" || codeset == "US-ASCII";
}

}  // namespace

std::unique_ptr<TypedCharset> TypedCharset::forCodeset(const std::string& codeset) {
    if (isUtf8Codeset(codeset) || isAscii(codeset)) return nullptr;
    // The byte order is named so that iconv writes no byte order mark, which would fill the four
    // bytes of room that decode() gives it.
    iconv_t converter = ::iconv_open("UTF-32LE", codeset.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return nullptr;
    return std::unique_ptr<TypedCharset>(new TypedCharset(converter));
}

TypedCharset::~TypedCharset() {
    ::iconv_close(converter_);
}

// One character converted into room for exactly one: iconv stops behind it, so what it took is
// the character's length.
Utf8Prefix TypedCharset::decode(std::string_view bytes) const {
    using Kind = Utf8Prefix::Kind;
    char in[kLongestCharacter];
    std::size_t size = bytes.copy(in, sizeof in);
    unsigned char out[4];
    char* inPointer = in;
    std::size_t inLeft = size;
    char* outPointer = reinterpret_cast<char*>(out);
    std::size_t outLeft = sizeof out;
    ::iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    std::size_t result = ::iconv(converter_, &inPointer, &inLeft, &outPointer, &outLeft);
    int error = errno;
    auto taken = static_cast<std::size_t>(inPointer - in);
    // Tested before the result, since a second character in the input makes iconv fail with E2BIG
    // after a good first one: Latin-1 E9 41 gives taken 1 and U+00E9.
    if (outLeft == 0 && taken > 0) {
        char32_t character = static_cast<char32_t>(out[0]) | static_cast<char32_t>(out[1]) << 8 |
                             static_cast<char32_t>(out[2]) << 16 |
                             static_cast<char32_t>(out[3]) << 24;
        return {Kind::Valid, taken, character};
    }
    // EINVAL means the input ends inside a character, as after a lone EUC-JP 0xA4; with four bytes
    // at hand it counts as invalid instead.
    if (result == static_cast<std::size_t>(-1) && error == EINVAL && size < kLongestCharacter)
        return {Kind::Incomplete, size};
    return {Kind::Invalid, 1};
}

}  // namespace mentry::charset
