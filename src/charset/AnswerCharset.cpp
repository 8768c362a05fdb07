#include "charset/AnswerCharset.h"

#include "charset/Cp437.h"
#include "charset/GlyphTable.h"

namespace mentry::charset {

namespace {

// Below it are ASCII and the C1 control characters: neither is a letter that a character set
// of more than ASCII is needed for, so such a byte sequence is read as its code page 437 bytes
// (in Latin-1, 0x84 and 0x94 are code page 437's "ä" and "ö", not controls).
constexpr char32_t kFirstTextAboveAscii = 0xA0;

}  // namespace

AnswerCharset AnswerCharset::forCodeset(const std::string& codeset) {
    AnswerCharset charset;
    if (isUtf8Codeset(codeset)) {
        charset.mode_ = Mode::Utf8;
    } else if (std::unique_ptr<TypedCharset> converter = TypedCharset::forCodeset(codeset)) {
        charset.mode_ = Mode::Converted;
        charset.converter_ = std::move(converter);
    }
    return charset;
}

AnswerStep AnswerCharset::read(std::string_view bytes, bool moreMayFollow) const {
    using Kind = AnswerStep::Kind;
    const auto first = static_cast<std::uint8_t>(bytes.front());
    const AnswerStep asItIs{Kind::Byte, 1, first};
    if (first < 0x80 || mode_ == Mode::Bytes) return asItIs;
    const Utf8Prefix character =
        mode_ == Mode::Utf8 ? decodeUtf8Prefix(bytes) : converter_->decode(bytes);
    switch (character.kind) {
        case Utf8Prefix::Kind::Incomplete:
            return moreMayFollow ? AnswerStep{Kind::Incomplete, character.length} : asItIs;
        case Utf8Prefix::Kind::Invalid:
            return asItIs;
        case Utf8Prefix::Kind::Valid:
            break;
    }
    if (character.character < kFirstTextAboveAscii) return asItIs;
    if (std::optional<std::uint8_t> byte = unicodeToCp437(character.character))
        return {Kind::Character, character.length, *byte};
    return {Kind::NoCp437Form, character.length};
}

std::string AnswerCharset::toCp437(std::string_view bytes) const {
    std::string text;
    while (!bytes.empty()) {
        const AnswerStep step = read(bytes, false);
        if (step.kind != AnswerStep::Kind::NoCp437Form) text += static_cast<char>(step.byte);
        bytes.remove_prefix(step.length);
    }
    return text;
}

}  // namespace mentry::charset
