#include "charset/ShownText.h"

#include <cstdint>

#include "charset/Cp437.h"
#include "charset/GlyphTable.h"

namespace mentry::charset {
namespace {

bool isControlByte(std::uint8_t byte) {
    return byte < 0x20 || byte == 0x7F;
}

bool isC1Control(char32_t character) {
    return character >= 0x80 && character < 0xA0;
}

void appendEscaped(std::string_view bytes, std::string& shown) {
    constexpr char kHex[] = "0123456789abcdef";
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        shown += "\\x";
        shown += kHex[byte >> 4];
        shown += kHex[byte & 0xF];
    }
}

// UTF-8, and ASCII, whose terminals send UTF-8 for what lies beyond it: every character that is
// not a control one as it is.
std::string shownAsUtf8(std::string_view text, bool glyphsForControls) {
    std::string shown;
    while (!text.empty()) {
        const auto byte = static_cast<std::uint8_t>(text.front());
        if (byte < 0x80) {
            if (!isControlByte(byte)) {
                shown += text.front();
            } else if (glyphsForControls) {
                shown += utf8Glyphs()[byte].view();
            } else {
                appendEscaped(text.substr(0, 1), shown);
            }
            text.remove_prefix(1);
            continue;
        }
        const Utf8Prefix prefix = decodeUtf8Prefix(text);
        const std::size_t length = prefix.kind == Utf8Prefix::Kind::Valid ? prefix.length : 1;
        if (prefix.kind == Utf8Prefix::Kind::Valid && !isC1Control(prefix.character)) {
            shown += text.substr(0, length);
        } else {
            appendEscaped(text.substr(0, length), shown);
        }
        text.remove_prefix(length);
    }
    return shown;
}

// A character set of one byte a character, as the locales beside UTF-8 mostly are; its bytes
// 0x80-0x9F are the C1 controls there.
std::string shownInCodeset(std::string_view text, const std::string& codeset) {
    const GlyphTable glyphs = glyphsForCodeset(codeset, '\0');
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (isControlByte(byte) && glyphs[byte].size() > 0 && glyphs[byte].bytes[0] != '\0') {
            shown += glyphs[byte].view();
        } else if (isControlByte(byte) || isC1Control(byte)) {
            appendEscaped({&c, 1}, shown);
        } else {
            shown += c;
        }
    }
    return shown;
}

bool isAscii(const std::string& codeset) {
    return codeset == "ANSI_X3.4-1968" || codeset == "ASCII" || codeset == "US-ASCII";
}

}  // namespace

std::string shownText(std::string_view text, const std::string& codeset) {
    if (isUtf8Codeset(codeset)) return shownAsUtf8(text, true);
    if (isAscii(codeset)) return shownAsUtf8(text, false);
    return shownInCodeset(text, codeset);
}

}  // namespace mentry::charset
