#pragma once
// MONSTERS.DAT read back: the eleven fields of every line, and what is wrong with a line that is
// not a monster line as the dialogue writes it (eleven fields, numbers where numbers belong, CR LF
// at the end, no end-of-file mark that the next added monster would be written over).
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mentry {

inline constexpr std::size_t kMonsterFields = 11;
inline constexpr std::size_t kMapField = 2;
inline constexpr std::size_t kColourField = 3;

// The field names, in file order, as the reports name them.
extern const std::array<std::string_view, kMonsterFields> kMonsterFieldNames;

struct MonsterLine {
    std::size_t number = 0;           // 1 for the first line of the file
    std::vector<std::string> fields;  // the stored bytes (code page 437), at most eleven
    // What is wrong, in words; the bytes quoted from the line are code page 437.
    std::vector<std::string> problems;
    bool shown = true;  // false for a line that holds nothing but the end-of-file mark
};

// Every line of the file's bytes, in order.
std::vector<MonsterLine> readMonsterLines(std::string_view file);

// A number field: an optional sign, digits with at most one point, an optional exponent (E or D,
// an optional sign, digits). Nothing for any other text, the empty one included.
std::optional<double> numberFieldValue(std::string_view field);

}  // namespace mentry
