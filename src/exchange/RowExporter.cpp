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

using runtime::_;
using runtime::fill;

using namespace datafile;
namespace {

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
    for (std::size_t code = 0; code < asItIs_.size(); ++code) {
        const char byte = static_cast<char>(code);
        const bool quoted = std::find(kCsvQuotedBytes.begin(), kCsvQuotedBytes.end(), byte) !=
                            kCsvQuotedBytes.end();
        asItIs_[code] = byte != '\0' && !quoted && glyphs_[code] == std::string_view(&byte, 1);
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
    const std::size_t start = out.size();
    const auto& fields = line.firstParts;
    if (format_ == ExchangeFormat::JsonLines) out += '{';
    for (std::size_t i = 0; i < kMonsterFieldCount;) {
        const std::size_t end = format_ == ExchangeFormat::Csv ? csvStretchEnd(line, i) : i;
        if (end > i) {
            if (i > 0) out += kCsvSeparator;
            out.append(fields[i].data(),
                       static_cast<std::size_t>(fields[end - 1].data() + fields[end - 1].size() -
                                                fields[i].data()));
            i = end;
            continue;
        }
        const MonsterField& field = kMonsterRecordFields[i];
        const std::string_view bytes = fields[i];
        if (isExtendedKey(field, bytes)) {
            appendField(out, i, keyName(static_cast<std::uint8_t>(bytes[1])));
            ++i;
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
        ++i;
    }
    out += format_ == ExchangeFormat::Csv ? kCsvRowEnd : std::string_view("}\n");
    return std::nullopt;
}

// Where the CSV stretch of fields from `first` on ends that go out as the line holds them,
// separators and all, in one piece: fields that are their own CSV text (their own glyphs, nothing
// that needs quotes, no blank at an end), each right after the one before it. In the usual line
// that is every field. The fields are views of the one text the line was split from at its
// separators, so fields that follow each other with one byte between have a separator there.
std::size_t RowExporter::csvStretchEnd(const MonsterLine& line, std::size_t first) const {
    const auto& fields = line.firstParts;
    std::size_t end = first;
    for (; end < kMonsterFieldCount; ++end) {
        const std::string_view field = fields[end];
        if (!isOwnText(field) || blankAtAnEnd(field)) break;
        if (end > first && field.data() != fields[end - 1].data() + fields[end - 1].size() + 1)
            break;
    }
    return end;
}

bool RowExporter::isOwnText(std::string_view bytes) const {
    return std::all_of(bytes.begin(), bytes.end(),
                       [this](char byte) { return asItIs_[static_cast<std::uint8_t>(byte)]; });
}

// Every glyph is copied whole, however short, so that the loop has no branch of its own: the
// buffer holds the longest glyph for every byte.
std::optional<std::string_view> RowExporter::converted(std::string_view bytes,
                                                       std::size_t& missing) {
    // A field of bytes that are their own glyphs, as most are, is its own text.
    if (isOwnText(bytes)) return bytes;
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
