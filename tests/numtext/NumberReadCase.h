#pragma once
// One typed answer and what reading it must give: a value and where the number ends, or an error.
#include <cstddef>
#include <optional>
#include <string>

#include "numtext/TextToNumber.h"

namespace mentry::numtext {

inline constexpr std::size_t kWholeText = std::string::npos;

struct NumberOutcome {
    std::optional<NumberValue> value;
    std::optional<NumberError> error;
    std::size_t end = 0;
};

inline NumberOutcome readNumber(const std::string& text, FieldKind kind) {
    const NumberResult<NumberRead> read = textToNumber(text, 0, kind);
    NumberOutcome outcome;
    if (!read.ok()) {
        outcome.error = read.error();
        return outcome;
    }
    outcome.value = read.value().value;
    outcome.end = read.value().end;
    return outcome;
}

}  // namespace mentry::numtext
