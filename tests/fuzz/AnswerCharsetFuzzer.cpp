// Any bytes of an answer file, read in one of several locales' character sets: the result is as
// long as the input at most, the same whether the bytes come all at once or one at a time (as a
// pipe may cut them), each character its own code page 437 byte, and in the C locale every byte
// as it is. Glyphs of code page 437 written in UTF-8 read back as their bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "charset/AnswerCharset.h"
#include "charset/Cp437.h"
#include "fuzz/FuzzCheck.h"

namespace mentry::fuzz {
namespace {

using charset::AnswerCharset;
using charset::AnswerStep;
using Kind = AnswerStep::Kind;

// A character is at most four bytes: a short input meets every way characters follow each other.
constexpr std::size_t kLongestInput = 16;

// The C locale, UTF-8, single-byte sets through iconv, and multi-byte ones of two to four bytes.
const char* const kCodesets[] = {"ANSI_X3.4-1968", "UTF-8",  "ISO-8859-1", "ISO-8859-15", "CP1252",
                                 "KOI8-R",         "EUC-JP", "SHIFT_JIS",  "GB18030"};
constexpr std::size_t kCodesetCount = sizeof kCodesets / sizeof kCodesets[0];

// Opened once: iconv_open costs more than a whole input.
const std::vector<AnswerCharset>& charsets() {
    static const std::vector<AnswerCharset> opened = [] {
        std::vector<AnswerCharset> all;
        for (const char* codeset : kCodesets)
            all.push_back(AnswerCharset::forCodeset(codeset));
        return all;
    }();
    return opened;
}

void checkStep(const AnswerStep& step, std::string_view bytes, bool moreMayFollow) {
    FUZZ_CHECK(step.kind != Kind::Incomplete || moreMayFollow);
    if (step.kind == Kind::Incomplete) return;
    FUZZ_CHECK(step.length >= 1 && step.length <= bytes.size());
    if (step.kind == Kind::Byte) {
        FUZZ_CHECK(step.length == 1);
        FUZZ_CHECK(step.byte == static_cast<std::uint8_t>(bytes[0]));
    }
    // ASCII is itself in every character set used here.
    if (static_cast<std::uint8_t>(bytes[0]) < 0x80) FUZZ_CHECK(step.kind == Kind::Byte);
}

// As redirected input reads: a byte at a time, more of them while a character may go on.
std::string readByteByByte(const AnswerCharset& charset, std::string_view bytes) {
    std::string text;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t have = 1;
        for (;;) {
            const std::string_view seen = bytes.substr(at, have);
            const bool more = at + have < bytes.size();
            const AnswerStep step = charset.read(seen, more);
            checkStep(step, seen, more);
            if (step.kind == Kind::Incomplete) {
                ++have;
                continue;
            }
            if (step.kind != Kind::NoCp437Form) text += static_cast<char>(step.byte);
            at += step.length;
            break;
        }
    }
    return text;
}

// UTF-8: every character step is the character whose glyph its byte shows.
void checkUtf8Steps(const AnswerCharset& utf8, std::string_view bytes) {
    while (!bytes.empty()) {
        const AnswerStep step = utf8.read(bytes, false);
        if (step.kind == Kind::Character && step.byte != 0xFF) {
            FUZZ_CHECK(charset::encodeUtf8(charset::cp437ToUnicode(step.byte)) ==
                       bytes.substr(0, step.length));
        }
        bytes.remove_prefix(step.length);
    }
}

// Latin-1 is Unicode's first 256 characters: each byte above the C1 controls is its character.
void checkLatin1(const AnswerCharset& latin1, std::string_view bytes) {
    for (char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        const AnswerStep step = latin1.read(std::string_view(&c, 1), false);
        if (byte < 0xA0) {
            FUZZ_CHECK(step.kind == Kind::Byte);
            continue;
        }
        const std::optional<std::uint8_t> cp437 = charset::unicodeToCp437(byte);
        FUZZ_CHECK(step.kind == (cp437 ? Kind::Character : Kind::NoCp437Form));
        if (cp437) FUZZ_CHECK(step.byte == *cp437);
    }
}

// The input taken as code page 437 text, each byte's glyph in UTF-8 (0x00 and 0xFF are blanks).
void checkGlyphsReadBack(const AnswerCharset& utf8, std::string_view cp437) {
    std::string written;
    std::string expected;
    for (char c : cp437) {
        const auto byte = static_cast<std::uint8_t>(c);
        written += charset::encodeUtf8(charset::cp437ToUnicode(byte));
        expected += byte == 0x00 || byte == 0xFF ? ' ' : c;
    }
    FUZZ_CHECK(utf8.toCp437(written) == expected);
}

}  // namespace
}  // namespace mentry::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mentry::fuzz;
    if (size < 1) return 0;
    const std::size_t which = data[0] % kCodesetCount;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1),
                                 std::min(size - 1, kLongestInput));
    const AnswerCharset& charset = charsets()[which];
    const std::string whole = charset.toCp437(bytes);
    FUZZ_CHECK(whole.size() <= bytes.size());
    FUZZ_CHECK(readByteByByte(charset, bytes) == whole);
    const std::string_view codeset = kCodesets[which];
    if (codeset == "ANSI_X3.4-1968") FUZZ_CHECK(whole == bytes);
    if (codeset == "UTF-8") {
        checkUtf8Steps(charset, bytes);
        checkGlyphsReadBack(charset, bytes);
    }
    if (codeset == "ISO-8859-1") checkLatin1(charset, bytes);
    return 0;
}
