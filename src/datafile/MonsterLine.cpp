#include "datafile/MonsterLine.h"

#include "numtext/NumberText.h"
#include "runtime/RaiseError.h"

namespace mentry::datafile {
namespace {

constexpr std::size_t kLongestText = 32767;
constexpr std::string_view kSeparatorText(&kFieldSeparator, 1);

// A field as the data line holds it.
std::string fieldText(const MonsterRecord& record, const MonsterField& field) {
    if (field.number != nullptr) return numberField(record.*field.number);
    return record.*field.text;
}

}  // namespace

std::string concatenate(std::string_view left, std::string_view right) {
    if (left.size() + right.size() > kLongestText) raiseError(errc::IllegalFunctionCall);
    std::string joined;
    joined.reserve(left.size() + right.size());
    joined.append(left).append(right);
    return joined;
}

std::string numberField(float value) {
    using namespace numtext;
    return trimTrailingBlanks(trimLeadingBlanks(numberToText(value)));
}

std::string firstStatementText(const MonsterRecord& record) {
    std::string text;
    for (std::size_t i = 0; i < kFieldsOfFirstStatement; ++i) {
        text = concatenate(text, fieldText(record, kMonsterRecordFields[i]));
        text = concatenate(text, kSeparatorText);
    }
    return text;
}

std::string secondStatementText(const MonsterRecord& record) {
    std::string text;
    for (std::size_t i = kFieldsOfFirstStatement; i < kMonsterFieldCount; ++i) {
        if (i > kFieldsOfFirstStatement) text = concatenate(text, kSeparatorText);
        text = concatenate(text, fieldText(record, kMonsterRecordFields[i]));
    }
    return text;
}

std::string monsterLineText(const MonsterRecord& record) {
    return firstStatementText(record) + secondStatementText(record) + std::string(kLineEnd);
}

bool textFitsTheLine(std::string_view text) {
    return text.find(kFieldSeparator) == std::string_view::npos &&
           text.find_first_of(kLineBreakingBytes) == std::string_view::npos;
}

bool keyBreaksTheLine(std::string_view key) {
    return key.find_first_of(kLineBreakingBytes) != std::string_view::npos ||
           key.find(kFieldSeparator) != std::string_view::npos;
}

}  // namespace mentry::datafile
