#pragma once
// A monster's data-file line made from its record, and the rules an answer meets before it may
// stand in one: the dialogue writes its line by these, and an import builds each row's line and
// checks each value by the same, so that the two can never write different lines.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "datafile/LineFormat.h"
#include "datafile/MonsterRecord.h"

namespace mentry::datafile {

// A new text of `left` followed by `right`; raises IllegalFunctionCall past 32,767 bytes.
std::string concatenate(std::string_view left, std::string_view right);
// A number as it stands in the data file: its text without the sign blank.
std::string numberField(float value);

// A data line's fields, each as its text in the line.
using FieldTexts = std::array<std::string, kMonsterFieldCount>;

// A field as the data line holds it.
std::string fieldText(const MonsterRecord& record, const MonsterField& field);
FieldTexts fieldTexts(const MonsterRecord& record);
// The fields from `first` up to `last`, each but the last followed by the separator.
std::string joinedFields(const FieldTexts& fields, std::size_t first, std::size_t last);
// The fields joined into one line, without its line end.
std::string monsterLineText(const FieldTexts& fields);

// The line's first print statement ends after the colour field.
inline constexpr std::size_t kFieldsOfFirstStatement = kColourField + 1;
inline constexpr std::string_view kSeparatorText(&kFieldSeparator, 1);

// A text answer is written into the line unquoted: a separator in it would shift every later
// field, and a line-breaking byte would cut the line.
bool textFitsTheLine(std::string_view text);
// A map key whose bytes would break the data line: those bytes, or the separator (Alt+Z gives
// 0x00 and 0x2C).
bool keyBreaksTheLine(std::string_view key);

// The colour and the hit accuracy are asked again until they lie strictly between these.
inline constexpr float kLowerBound = 0.0f;   // exclusive
inline constexpr float kUpperBound = 11.0f;  // exclusive; the palette shows 1 to 15 all the same
inline constexpr std::size_t kAccuracyField = monsterFieldIndex("hit accuracy");
static_assert(kAccuracyField < kMonsterFieldCount);

constexpr bool isRangedField(std::size_t field) {
    return field == kColourField || field == kAccuracyField;
}
constexpr bool inAnswerRange(float answer) {
    return answer > kLowerBound && answer < kUpperBound;
}

}  // namespace mentry::datafile
