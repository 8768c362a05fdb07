#pragma once
// Text to number: the full number syntax of typed answers and its exact conversion.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

namespace mentry {

enum class FieldKind : std::uint8_t {
    ShortInteger = 2,
    Text = 3,
    Single = 4,
    Double = 8,
    LongInteger = 20,
};

// The result of reading the text, before the field's kind is applied.
struct NumberScan {
    double value = 0.0;
    std::int32_t integer = 0;
    bool isReal = false;
    bool isShortInteger = false;
    bool overflow = false;
    std::size_t end = 0;
};

using NumberValue = std::variant<std::int16_t, float, double, std::int32_t>;

struct NumberRead {
    NumberValue value;
    std::size_t end;  // first byte after the number and its type suffix
};

// Reads the number and its suffix; raises 13 for a suffix that does not fit.
NumberScan scanNumber(std::string_view line, std::size_t position);
// Reads and converts to `kind` (not Text); raises 6 or 13.
NumberRead textToNumber(std::string_view line, std::size_t position, FieldKind kind);

}  // namespace mentry
