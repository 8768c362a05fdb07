/*
 * Turns typed text into code page 437 by eating it from the front, one character or one stray byte
 * a round, until nothing is left.
 */
#include "removal/TypedName.h"

#include <memory>

#include "charset/Cp437.h"
#include "charset/TypedCharset.h"

namespace mentry::removal {

TypedName typedNameInCp437(std::string_view typed, const std::string& codeset) {
    return typedNameInCp437(typed, charset::TypedCharset::forCodeset(codeset).get());
}

TypedName typedNameInCp437(std::string_view typed, const charset::TypedCharset* charset) {
    using Kind = charset::Utf8Prefix::Kind;
    TypedName name;
    while (!typed.empty()) {
        if (static_cast<unsigned char>(typed[0]) < 0x80) {
            name.cp437 += typed[0];
            typed.remove_prefix(1);
            continue;
        }
        // A null charset means that the text is decoded as UTF-8.
        const charset::Utf8Prefix character =
            charset ? charset->decode(typed) : charset::decodeUtf8Prefix(typed);
        if (character.kind != Kind::Valid) {
            // Just one byte is consumed, so decoding starts afresh at the next.
            name.cp437 += typed[0];  // already a code page 437 byte
            typed.remove_prefix(1);
            continue;
        }
        if (const auto byte = charset::unicodeToCp437(character.character)) {
            name.cp437 += static_cast<char>(*byte);
        } else if (!name.missing) {
            // The first lacking character is kept for the report; it adds nothing to the converted
            // name.
            name.missing = std::string(typed.substr(0, character.length));
        }
        typed.remove_prefix(character.length);
    }
    return name;
}

}  // namespace mentry::removal
