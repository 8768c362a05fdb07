#include "charset/AnswerGlyphs.h"

#include <iconv.h>

#include <cstdint>
#include <string_view>

#include "charset/AnswerCharset.h"
#include "charset/Cp437.h"

namespace mentry::charset {
namespace {

// 0xFF shows as a blank, but typed it is the no-break space.
constexpr char32_t kNoBreakSpace = 0x00A0;

char32_t typedForm(std::uint8_t byte) {
    return byte == 0xFF ? kNoBreakSpace : cp437ToUnicode(byte);
}

// One character's UTF-8 bytes in the character set, exactly; empty when it lacks the character.
std::string converted(iconv_t converter, std::string_view utf8) {
    char in[Glyph::kMaxBytes];
    char out[16];
    const std::size_t size = utf8.copy(in, sizeof in);
    char* inPointer = in;
    std::size_t inLeft = size;
    char* outPointer = out;
    std::size_t outLeft = sizeof out;
    ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (::iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<size_t>(-1))
        return {};
    if (::iconv(converter, nullptr, nullptr, &outPointer, &outLeft) == static_cast<size_t>(-1))
        return {};
    return {out, static_cast<std::size_t>(outPointer - out)};
}

bool readsBackAs(const AnswerCharset& reader, std::string_view text, std::uint8_t byte) {
    if (text.empty()) return false;
    const AnswerStep step = reader.read(text, false);
    return step.kind != AnswerStep::Kind::NoCp437Form && step.length == text.size() &&
           step.byte == byte;
}

}  // namespace

GlyphTable answerGlyphs(const std::string& codeset) {
    const AnswerCharset reader = AnswerCharset::forCodeset(codeset);
    const bool utf8 = isUtf8Codeset(codeset);
    auto* const failed = reinterpret_cast<iconv_t>(-1);
    iconv_t converter = utf8 ? failed : ::iconv_open(codeset.c_str(), "UTF-8");
    GlyphTable table{};
    for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<std::uint8_t>(code);
        const Glyph glyph = utf8Glyph(typedForm(byte));
        std::string text(glyph.view());
        if (!utf8) text = converter != failed ? converted(converter, glyph.view()) : std::string();
        if (!readsBackAs(reader, text, byte)) text = std::string(1, static_cast<char>(byte));
        if (readsBackAs(reader, text, byte)) table[byte] = glyphOf(text);
    }
    if (converter != failed) ::iconv_close(converter);
    return table;
}

}  // namespace mentry::charset
