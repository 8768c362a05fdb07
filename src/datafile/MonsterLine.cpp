/*
 * Builds a monster's line in two steps, each record field to its text and then the texts joined by
 * separators, and tests values for bytes that would break a line. Joining checks length alone and
 * escapes nothing, so a value must be tested before it is joined.
 */
#include "datafile/MonsterLine.h"

#include "numtext/NumberText.h"
#include "runtime/RaiseError.h"

namespace mentry::datafile {

using runtime::raiseError;

namespace {

constexpr std::size_t kLongestText = 32767;

}  // namespace

std::string concatenate(std::string_view left, std::string_view right) {
    // Checked before anything is allocated: a joined length of 32767 passes, 32768 raises.
    if (left.size() + right.size() > kLongestText) raiseError(runtime::errc::IllegalFunctionCall);
    std::string joined;
    joined.reserve(left.size() + right.size());
    joined.append(left).append(right);
    return joined;
}

std::string numberField(float value) {
    using namespace numtext;
    return trimTrailingBlanks(trimLeadingBlanks(numberToText(value)));
}

std::string fieldText(const MonsterRecord& record, const MonsterField& field) {
    // A null `number` means the field is read through `text`, so a layout entry must have one of
    // the two set.
    if (field.number != nullptr) return numberField(record.*field.number);
    return record.*field.text;
}

FieldTexts fieldTexts(const MonsterRecord& record) {
    FieldTexts fields;
    for (std::size_t i = 0; i < kMonsterFieldCount; ++i)
        fields[i] = fieldText(record, kMonsterRecordFields[i]);
    return fields;
}

std::string joinedFields(const FieldTexts& fields, std::size_t first, std::size_t last) {
    std::string joined;
    // `last` is exclusive: 2 to 5 joins fields 2, 3 and 4 with two separators, and equal bounds
    // give an empty text.
    for (std::size_t i = first; i < last; ++i) {
        if (i > first) joined = concatenate(joined, kSeparatorText);
        joined = concatenate(joined, fields[i]);
    }
    return joined;
}

std::string monsterLineText(const FieldTexts& fields) {
    return joinedFields(fields, 0, kMonsterFieldCount);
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
