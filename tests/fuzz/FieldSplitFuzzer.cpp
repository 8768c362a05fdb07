// Any answer line against any field list: the split either hands back one value of the right
// kind per field or nothing, and a failed conversion names only its own errors.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "fieldinput/FieldInput.h"
#include "fuzz/FuzzCheck.h"

namespace mentry::fuzz {
namespace {

constexpr numtext::FieldKind kKinds[] = {numtext::FieldKind::ShortInteger, numtext::FieldKind::Text,
                                         numtext::FieldKind::Single, numtext::FieldKind::Double,
                                         numtext::FieldKind::LongInteger};
constexpr std::size_t kMostFields = 6;

// The variant alternative that holds a value of `kind`.
std::size_t alternativeOf(numtext::FieldKind kind) {
    switch (kind) {
        case numtext::FieldKind::ShortInteger:
            return 0;
        case numtext::FieldKind::Text:
            return 1;
        case numtext::FieldKind::Single:
            return 2;
        case numtext::FieldKind::Double:
            return 3;
        case numtext::FieldKind::LongInteger:
            return 4;
    }
    return 99;
}

// The first byte gives the number of fields, one byte each then gives a field's kind, and the
// rest is the answer line.
fieldinput::FieldList fieldListFrom(std::string_view& input) {
    fieldinput::FieldList list{.options = fieldinput::field_option::kNoQuestionMark, .kinds = {}};
    if (input.empty()) return list;
    const std::size_t count = 1 + static_cast<std::uint8_t>(input[0]) % kMostFields;
    input.remove_prefix(1);
    for (std::size_t i = 0; i < count && !input.empty(); ++i) {
        list.kinds.push_back(kKinds[static_cast<std::uint8_t>(input[0]) % std::size(kKinds)]);
        input.remove_prefix(1);
    }
    return list;
}

void checkValues(const std::string& line, const fieldinput::FieldList& list,
                 const fieldinput::FieldsResult& result) {
    FUZZ_CHECK(result.values.size() == list.kinds.size());
    for (std::size_t i = 0; i < list.kinds.size(); ++i) {
        FUZZ_CHECK(result.values[i].index() == alternativeOf(list.kinds[i]));
        if (const std::string* text = std::get_if<std::string>(&result.values[i])) {
            FUZZ_CHECK(text->size() <= line.size());
            // A text is always a piece of the answer as typed.
            FUZZ_CHECK(line.find(*text) != std::string::npos);
        }
    }
}

std::size_t skipBlanks(std::string_view line, std::size_t at) {
    while (at < line.size() && line[at] == ' ')
        ++at;
    return at;
}

// A one-field number question is exactly one number and blanks.
void checkOneNumber(const std::string& line, numtext::FieldKind kind,
                    const fieldinput::FieldsResult& result) {
    const numtext::NumberResult<numtext::NumberRead> read = numtext::textToNumber(line, 0, kind);
    if (!read.ok()) {
        FUZZ_CHECK(result.conversionError == fieldinput::conversionErrorCode(read.error()));
        return;
    }
    FUZZ_CHECK(!result.conversionError);
    FUZZ_CHECK(result.accepted == (skipBlanks(line, read.value().end) == line.size()));
}

// A one-field text question: a quoted text and blanks, or an unquoted one without a comma.
void checkOneText(const std::string& line, const fieldinput::FieldsResult& result) {
    const std::size_t first = skipBlanks(line, 0);
    if (first < line.size() && line[first] == '"') {
        const std::size_t close = line.find('"', first + 1);
        const std::string text = line.substr(first + 1, close - (first + 1));
        const bool onlyBlanksAfter =
            close == std::string::npos || skipBlanks(line, close + 1) == line.size();
        FUZZ_CHECK(result.accepted == onlyBlanksAfter);
        if (result.accepted) FUZZ_CHECK(std::get<std::string>(result.values[0]) == text);
        return;
    }
    FUZZ_CHECK(result.accepted == (line.find(',') == std::string::npos));
    if (!result.accepted) return;
    std::string text = line.substr(first);
    text.erase(text.find_last_not_of(' ') + 1);
    FUZZ_CHECK(std::get<std::string>(result.values[0]) == text);
}

}  // namespace
}  // namespace mentry::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mentry;
    using namespace mentry::fuzz;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const fieldinput::FieldList list = fieldListFrom(input);
    if (list.kinds.empty()) return 0;
    const std::string line(input);
    const fieldinput::FieldsResult result = fieldinput::splitFields(line, list);
    if (result.accepted) {
        FUZZ_CHECK(!result.conversionError);
        checkValues(line, list, result);
    } else {
        FUZZ_CHECK(result.values.empty());
        if (result.conversionError) {
            FUZZ_CHECK(*result.conversionError == runtime::errc::Overflow ||
                       *result.conversionError == runtime::errc::TypeMismatch);
        }
    }
    if (list.kinds.size() == 1 && list.kinds[0] == numtext::FieldKind::Text)
        checkOneText(line, result);
    if (list.kinds.size() == 1 && list.kinds[0] != numtext::FieldKind::Text) {
        checkOneNumber(line, list.kinds[0], result);
    }
    return 0;
}
