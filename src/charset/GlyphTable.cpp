#include "charset/GlyphTable.h"

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string>

#include <iconv.h>
#include <langinfo.h>

#include "charset/Cp437.h"

namespace mentry::charset {

namespace {

std::string convert(iconv_t converter, const std::string& utf8) {
    char in[8];
    char out[16];
    utf8.copy(in, sizeof in);
    char* inPointer = in;
    std::size_t inLeft = utf8.size();
    char* outPointer = out;
    std::size_t outLeft = sizeof out;
    ::iconv(converter, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state per glyph
    if (::iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<size_t>(-1))
        return {};
    if (::iconv(converter, nullptr, nullptr, &outPointer, &outLeft) == static_cast<size_t>(-1))
        return {};
    std::string result(out, static_cast<std::size_t>(outPointer - out));
    // Transliteration may give up with a question mark of its own; keep the caller's fallback.
    return result == "?" && utf8 != "?" ? std::string{} : result;
}

// The locale that names the character set: the first of LC_ALL, LC_CTYPE and LANG that is set
// and not empty, as the C library picks it.
std::string_view environmentLocaleName() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

// The character set part of a locale name, language_territory.codeset@modifier.
std::string_view codesetOfName(std::string_view locale) {
    const std::size_t dot = locale.find('.');
    if (dot == std::string_view::npos) return {};
    std::string_view codeset = locale.substr(dot + 1);
    return codeset.substr(0, codeset.find('@'));
}

}  // namespace

std::string environmentCodeset() {
    // The usual case needs no locale loaded: a name that says UTF-8 is taken at its word.
    if (isUtf8Codeset(codesetOfName(environmentLocaleName()))) return "UTF-8";
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    std::string previous = current != nullptr ? current : "C";
    std::string codeset;
    if (std::setlocale(LC_CTYPE, "") != nullptr) codeset = ::nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, previous.c_str());
    return codeset.empty() ? "ANSI_X3.4-1968" : codeset;
}

bool isUtf8Codeset(std::string_view codeset) {
    std::string folded;
    for (char c : codeset)
        if (c != '-' && c != '_')
            folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded == "utf8";
}

bool isAsciiCodeset(std::string_view codeset) {
    return codeset == "ANSI_X3.4-1968" || codeset == "ASCII" || codeset == "US-ASCII";
}

const GlyphTable& utf8Glyphs() {
    return cp437Utf8Glyphs();
}

GlyphTable glyphsForCodeset(const std::string& codeset, char fallback) {
    GlyphTable table = utf8Glyphs();
    if (isUtf8Codeset(codeset)) return table;
    auto* const failed = reinterpret_cast<iconv_t>(-1);
    iconv_t exact = ::iconv_open(codeset.c_str(), "UTF-8");
    iconv_t approximate = ::iconv_open((codeset + "//TRANSLIT").c_str(), "UTF-8");
    for (std::size_t byte = 0; byte < 256; ++byte) {
        const std::string utf8(table[byte].view());
        std::string converted;
        if (exact != failed) converted = convert(exact, utf8);
        // In a character set other than UTF-8 a character of several bytes is a wide one (or
        // needs a shift), and a byte's glyph must take exactly one cell.
        if (converted.size() != 1) converted.clear();
        // So is an approximation taken only when it is one byte.
        if (converted.empty() && approximate != failed) {
            converted = convert(approximate, utf8);
            if (converted.size() != 1) converted.clear();
        }
        bool ascii = byte >= 0x20 && byte < 0x7F;
        if (converted.empty())
            converted = std::string(1, ascii ? static_cast<char>(byte) : fallback);
        table[byte] = glyphOf(converted);
    }
    if (exact != failed) ::iconv_close(exact);
    if (approximate != failed) ::iconv_close(approximate);
    return table;
}

}  // namespace mentry::charset
