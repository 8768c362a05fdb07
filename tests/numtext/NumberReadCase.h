#pragma once
// One typed answer and what reading it must give: a value and where the number ends, or an error.
#include <cstddef>
#include <optional>
#include <string>

#include "numtext/TextToNumber.h"
#include "runtime/ErrorCodes.h"
#include "runtime/RaiseError.h"

namespace mentry {

inline constexpr std::size_t kWholeText = std::string::npos;

struct NumberOutcome {
    std::optional<NumberValue> value;
    std::optional<ErrorCode> error;
    std::size_t end = 0;
};

inline NumberOutcome readNumber(const std::string& text, FieldKind kind) {
    NumberOutcome outcome;
    outcome.error = takeConversionError([&] {
        const NumberRead read = textToNumber(text, 0, kind);
        outcome.value = read.value;
        outcome.end = read.end;
    });
    return outcome;
}

}  // namespace mentry
