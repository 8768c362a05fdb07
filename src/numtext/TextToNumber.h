#pragma once
// Text to number: the full number syntax of typed answers and its exact conversion.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <variant>

namespace mentry::numtext {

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

// Why a text gives no number. Each carries the number of the error its answer is refused with.
enum class NumberError : std::uint16_t {
    Overflow = 6,
    TypeMismatch = 13,
};

// What reading gives: its value, or the error that stopped it.
template <class Value>
class NumberResult {
  public:
    NumberResult(Value value) : outcome_(std::move(value)) {}
    NumberResult(NumberError error) : outcome_(error) {}

    bool ok() const { return std::holds_alternative<Value>(outcome_); }
    const Value& value() const { return std::get<Value>(outcome_); }
    NumberError error() const { return std::get<NumberError>(outcome_); }

  private:
    std::variant<Value, NumberError> outcome_;
};

struct NumberRead {
    NumberValue value;
    std::size_t end;  // first byte after the number and its type suffix
};

// Reads the number and its suffix; TypeMismatch for a suffix that does not fit, Overflow for a
// hexadecimal or octal form past 32 bits.
NumberResult<NumberScan> scanNumber(std::string_view line, std::size_t position);
// Reads and converts to `kind` (not Text): Overflow or TypeMismatch when it cannot.
NumberResult<NumberRead> textToNumber(std::string_view line, std::size_t position, FieldKind kind);

// The nearest whole number, a half going to the even one: how the integer kinds round.
double roundHalfToEven(double value);

}  // namespace mentry::numtext
