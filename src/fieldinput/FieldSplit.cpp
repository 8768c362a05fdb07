/*
 * Cuts an answer line, left to right, into the fields its list asks for. Each reader returns a
 * value and the position behind the field and its blanks; the splitting loop alone decides whether
 * a comma or the line's end belongs there. One misfit rejects the whole answer, without any
 * values.
 */
#include "fieldinput/FieldInput.h"

namespace mentry::fieldinput {

namespace {

constexpr char kBlank = ' ';
constexpr char kQuote = '"';
constexpr char kComma = ',';

std::size_t skipBlanks(std::string_view line, std::size_t at) {
    while (at < line.size() && line[at] == kBlank)
        ++at;
    return at;
}

struct FieldRead {
    FieldValue value;
    std::size_t delimiter;  // position of the byte after the field and its blanks
};

// Unquoted text ends at the next comma and loses its outer blanks; quotes keep both. The line "a,
// b" , with its quotes yields a, b and delimiter 7, the last comma.
FieldRead readTextField(std::string_view line, std::size_t at) {
    at = skipBlanks(line, at);
    if (at < line.size() && line[at] == kQuote) {
        const std::size_t start = at + 1;
        std::size_t close = line.find(kQuote, start);
        // Without a closing quote the text runs to the line's end, and no quote is stepped over.
        if (close == std::string_view::npos) close = line.size();
        const std::size_t after = close < line.size() ? close + 1 : close;
        return {std::string(line.substr(start, close - start)), skipBlanks(line, after)};
    }
    std::size_t end = line.find(kComma, at);
    if (end == std::string_view::npos) end = line.size();
    std::size_t last = end;
    while (last > at && line[last - 1] == kBlank)
        --last;
    return {std::string(line.substr(at, last - at)), end};
}

FieldValue toFieldValue(const numtext::NumberValue& number) {
    return std::visit([](auto value) { return FieldValue{value}; }, number);
}

FieldRead readNumberField(const numtext::NumberRead& number, std::string_view line) {
    return {toFieldValue(number.value), skipBlanks(line, number.end)};
}

}  // namespace

FieldsResult splitFields(std::string_view line, const FieldList& fieldList) {
    FieldsResult result;
    std::size_t at = 0;
    const std::size_t fieldCount = fieldList.kinds.size();
    for (std::size_t index = 0; index < fieldCount; ++index) {
        const numtext::FieldKind kind = fieldList.kinds[index];
        std::optional<FieldRead> field;
        if (kind == numtext::FieldKind::Text) {
            field = readTextField(line, at);
        } else {
            // A typed number's error belongs to this answer only: it fails it, nothing more.
            const numtext::NumberResult<numtext::NumberRead> number =
                numtext::textToNumber(line, at, kind);
            if (!number.ok()) return FieldsResult{false, {}, conversionErrorCode(number.error())};
            field = readNumberField(number.value(), line);
        }
        const bool last = index + 1 == fieldCount;
        const std::size_t delimiter = field->delimiter;
        // With two text fields, a,b fits; a alone lacks its comma, and a,b,c leaves a comma where
        // the line must end.
        const bool delimiterFits =
            last ? delimiter >= line.size() : delimiter < line.size() && line[delimiter] == kComma;
        if (!delimiterFits) return FieldsResult{};
        result.values.push_back(std::move(field->value));
        // After a trailing comma this equals the line's size, where a text field reads as empty.
        at = delimiter + 1;
    }
    result.accepted = true;
    return result;
}

}  // namespace mentry::fieldinput
