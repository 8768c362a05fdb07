#include "exchange/RowExporter.h"

#include <algorithm>
#include <cstring>

#include "charset/AnswerGlyphs.h"
#include "datafile/LineFormat.h"
#include "exchange/Columns.h"
#include "exchange/Csv.h"
#include "exchange/JsonLines.h"
#include "keyboard/KeyNames.h"
#include "runtime/Translation.h"

namespace mentry::exchange {
using namespace datafile;
namespace {

// More than the separators of any row that is held: a line's bytes are far fewer.
constexpr std::uint64_t kNotAsItIs = std::uint64_t{1} << 40;
// A line's own separators can stand as the row's only because the two are the same byte.
static_assert(kFieldSeparator == kCsvSeparator);

bool isExtendedKey(const MonsterField& field, std::string_view bytes) {
    return field.kind == MonsterFieldKind::KeyCode && bytes.size() == 2 && bytes[0] == '\0';
}

}  // namespace

RowExporter::RowExporter(ExchangeFormat format, const std::string& codeset)
    : format_(format), codeset_(codeset), glyphs_(charset::answerGlyphs(codeset)) {
    for (std::size_t i = 0; i < kMonsterFieldCount; ++i) {
        if (i > 0) jsonKeys_[i] += ',';
        appendJsonString(jsonKeys_[i], columnNames()[i]);
        jsonKeys_[i] += ':';
    }
    for (std::size_t code = 0; code < rowWeights_.size(); ++code) {
        const char byte = static_cast<char>(code);
        const bool quoted = std::find(kCsvQuotedBytes.begin(), kCsvQuotedBytes.end(), byte) !=
                            kCsvQuotedBytes.end();
        const bool asItIs = byte != '\0' && !quoted && glyphs_[code] == std::string_view(&byte, 1);
        rowWeights_[code] = byte == kFieldSeparator ? 1 : asItIs ? 0 : kNotAsItIs;
    }
}

void RowExporter::appendHeader(std::string& out) const {
    if (format_ != ExchangeFormat::Csv) return;
    for (std::size_t i = 0; i < kMonsterFieldCount; ++i) {
        if (i > 0) out += kCsvSeparator;
        appendCsvField(out, columnNames()[i]);
    }
    out += kCsvRowEnd;
}

std::optional<std::string> RowExporter::appendRow(std::string& out, const MonsterLine& line) {
    if (const std::optional<std::string_view> row = rowAsItIs(line)) {
        out += *row;
        out += kCsvRowEnd;
        return std::nullopt;
    }
    const std::size_t start = out.size();
    if (format_ == ExchangeFormat::JsonLines) out += '{';
    for (std::size_t i = 0; i < kMonsterFieldCount; ++i) {
        const MonsterField& field = kMonsterRecordFields[i];
        const std::string_view bytes = line.firstParts[i];
        if (isExtendedKey(field, bytes)) {
            appendField(out, i, keyName(static_cast<std::uint8_t>(bytes[1])));
            continue;
        }
        std::size_t missing = 0;
        const std::optional<std::string_view> text = converted(bytes, missing);
        if (!text) {
            out.resize(start);
            return fill(_("%s: the byte %s has no form in %s; export in a UTF-8 locale"),
                        {_(field.name.data()),
                         keyboard::hexByte(static_cast<std::uint8_t>(bytes[missing])), codeset_});
        }
        appendField(out, i, *text);
    }
    out += format_ == ExchangeFormat::Csv ? kCsvRowEnd : std::string_view("}\n");
    return std::nullopt;
}

// The line's own bytes from its first field to the end of its last, when they are its CSV row
// already, as the usual line is: every byte its own glyph and none that needs quotes, no blank at
// a field's end and no separator inside a field. The fields are views of the one text the line
// was split from at its separators, so fields that follow each other with one byte between have
// a separator there; the NUL of a map key's scan code is never taken as it is.
std::optional<std::string_view> RowExporter::rowAsItIs(const MonsterLine& line) const {
    if (format_ != ExchangeFormat::Csv) return std::nullopt;
    const auto& fields = line.firstParts;
    for (std::size_t i = 0; i < kMonsterFieldCount; ++i) {
        if (blankAtAnEnd(fields[i])) return std::nullopt;
        if (i > 0 && fields[i].data() != fields[i - 1].data() + fields[i - 1].size() + 1)
            return std::nullopt;
    }
    const std::string_view row(
        fields.front().data(),
        static_cast<std::size_t>(fields.back().data() + fields.back().size() -
                                 fields.front().data()));
    std::uint64_t weight = 0;
    for (const char byte : row)
        weight += rowWeights_[static_cast<std::uint8_t>(byte)];
    if (weight != kMonsterFieldCount - 1) return std::nullopt;
    return row;
}

// Every glyph is copied whole, however short, so that the loop has no branch of its own: the
// buffer holds the longest glyph for every byte.
std::optional<std::string_view> RowExporter::converted(std::string_view bytes,
                                                       std::size_t& missing) {
    // A field of bytes that are their own glyphs, as most are, is its own text.
    std::uint64_t weight = 0;
    for (const char byte : bytes)
        weight += rowWeights_[static_cast<std::uint8_t>(byte)];
    if (weight == 0) return bytes;
    const std::size_t room = bytes.size() * charset::Glyph::kMaxBytes;
    if (buffer_.size() < room) buffer_.resize(room);
    char* at = buffer_.data();
    bool formless = false;
    for (const char byte : bytes) {
        const charset::Glyph& glyph = glyphs_[static_cast<std::uint8_t>(byte)];
        std::memcpy(at, glyph.bytes.data(), charset::Glyph::kMaxBytes);
        at += glyph.length;
        formless |= glyph.length == 0;
    }
    if (formless) {
        for (missing = 0; glyphs_[static_cast<std::uint8_t>(bytes[missing])].size() != 0;)
            ++missing;
        return std::nullopt;
    }
    return std::string_view(buffer_.data(), static_cast<std::size_t>(at - buffer_.data()));
}

const std::string& RowExporter::keyName(std::uint8_t scanCode) {
    std::optional<std::string>& name = keyNames_[scanCode];
    if (!name) name = keyboard::keyCodeName(scanCode);
    return *name;
}

void RowExporter::appendField(std::string& out, std::size_t index, std::string_view text) const {
    if (format_ == ExchangeFormat::Csv) {
        if (index > 0) out += kCsvSeparator;
        appendCsvField(out, text);
        return;
    }
    out += jsonKeys_[index];
    if (kMonsterRecordFields[index].kind == MonsterFieldKind::Number) {
        appendJsonNumber(out, text);
    } else {
        appendJsonString(out, text);
    }
}

}  // namespace mentry::exchange
