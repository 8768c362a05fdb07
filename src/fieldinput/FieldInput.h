#pragma once
// src/fieldinput/: prompted field input, above the line editor that reads its answers.
// Prompted field input: a prompt, one edited line, and its comma-separated fields converted to
// their kinds, or "Redo from start" and the question again.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/ConsoleOutput.h"
#include "lineeditor/LineEditor.h"
#include "numtext/TextToNumber.h"
#include "runtime/ErrorCodes.h"

namespace mentry::fieldinput {

// How a question is put: bits of FieldList::options.
namespace field_option {
inline constexpr std::uint8_t kNone = 0x00;
inline constexpr std::uint8_t kNoQuestionMark = 0x01;  // the prompt stands as given, no "? "
inline constexpr std::uint8_t kNoLineEnd = 0x02;       // the cursor stays behind the answer
}  // namespace field_option

// One question: how it is put, and the kinds of the answer's comma-separated fields.
struct FieldList {
    std::uint8_t options = field_option::kNone;
    std::vector<numtext::FieldKind> kinds;
};

// One field per question, the prompt shown exactly as given: how the dialogue asks each of its
// answers, and what an import checks each value by. Made when asked, not before the program
// starts: an allocation there that fails could not even be reported.
inline FieldList oneFieldQuestion(numtext::FieldKind kind) {
    return FieldList{.options = field_option::kNoQuestionMark, .kinds = {kind}};
}

using FieldValue = std::variant<std::int16_t, std::string, float, double, std::int32_t>;

// The answer line split into its fields: every value when all of them converted, otherwise none
// and, when a conversion raised an error, that error's code.
struct FieldsResult {
    bool accepted = false;
    std::vector<FieldValue> values;
    std::optional<runtime::ErrorCode> conversionError;
};

// The run-time's code for a typed number's error; the two share their numbers.
constexpr runtime::ErrorCode conversionErrorCode(numtext::NumberError error) {
    return static_cast<runtime::ErrorCode>(error);
}
static_assert(conversionErrorCode(numtext::NumberError::Overflow) == runtime::errc::Overflow);
static_assert(conversionErrorCode(numtext::NumberError::TypeMismatch) ==
              runtime::errc::TypeMismatch);

FieldsResult splitFields(std::string_view line, const FieldList& fieldList);

// An answer that starts out as a text of its own (an edit's old value), asked as often as the
// question is; `unchanged` tells the caller whether the answer taken was that text as it was.
struct StartingAnswer {
    std::string_view text;
    bool unchanged = false;
};

class FieldInput {
  public:
    FieldInput(console::ConsoleOutput& output, lineeditor::LineEditor& editor)
        : output_(output), editor_(editor) {}

    // Values the caller cannot use (`acceptable` says no) are asked again like an answer that does
    // not fit the field list.
    using Acceptable = std::function<bool(const std::vector<FieldValue>& values)>;

    // `refused`: bytes the caller cannot store, which beep in the line editor instead of being
    // typed. `start`: the answer every attempt starts from; none starts empty.
    std::vector<FieldValue> inputFields(std::string_view prompt, const FieldList& fieldList,
                                        const Acceptable& acceptable = {},
                                        std::string_view refused = {},
                                        StartingAnswer* start = nullptr);

  private:
    void writeText(std::string_view text);
    void writeRetry(const FieldsResult& failed);

    console::ConsoleOutput& output_;
    lineeditor::LineEditor& editor_;
};

}  // namespace mentry::fieldinput
