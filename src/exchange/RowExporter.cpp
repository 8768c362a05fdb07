#include "exchange/RowExporter.h"

#include <cstring>

#include "charset/AnswerGlyphs.h"
#include "exchange/Columns.h"
#include "exchange/Csv.h"
#include "exchange/JsonLines.h"
#include "keyboard/KeyNames.h"
#include "runtime/Translation.h"

namespace mentry::exchange {
using namespace datafile;
namespace {

bool isExtendedKey(const MonsterField& field, std::string_view bytes) {
    return field.kind == MonsterFieldKind::KeyCode && bytes.size() == 2 && bytes[0] == '\0';
}

}  // namespace

RowExporter::RowExporter(ExchangeFormat format, const std::string& codeset)
    : format_(format), codeset_(codeset), glyphs_(charset::answerGlyphs(codeset)) {
    for (std::size_t i = 0; i < kMonsterFieldCount; ++i) {
        appendJsonString(jsonKeys_[i], columnNames()[i]);
        jsonKeys_[i] += ':';
    }
}

void RowExporter::appendHeader(std::string& out) const {
    if (format_ != ExchangeFormat::Csv) return;
    for (std::size_t i = 0; i < kMonsterFieldCount; ++i) {
        if (i > 0) out += ',';
        appendCsvField(out, columnNames()[i]);
    }
    out += kCsvRowEnd;
}

std::optional<std::string> RowExporter::appendRow(std::string& out, const MonsterLine& line) {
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

// Every glyph is copied whole, however short, so that the loop has no branch of its own: the
// buffer holds the longest glyph for every byte.
std::optional<std::string_view> RowExporter::converted(std::string_view bytes,
                                                       std::size_t& missing) {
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
    if (index > 0) out += ',';
    if (format_ == ExchangeFormat::Csv) {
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
