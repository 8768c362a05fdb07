#pragma once
// Which line of MONSTERS.DAT a removal takes out: the one whose name field holds exactly the given
// bytes, or the line of a number as --list counts them. A name that no line or several lines
// hold chooses nothing.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "datafile/MonsterLines.h"

namespace mentry {

using datafile::LineSpan;

// Where each line lies in a file of `fileSize` bytes: from its start to the next line's.
std::vector<LineSpan> lineSpans(const std::vector<datafile::MonsterLine>& lines,
                                std::size_t fileSize);

struct ChosenLine {
    std::size_t index;  // into the lines
};
struct NoSuchLine {
    std::size_t lines;  // how many the file has
};
struct NoSuchName {
    std::vector<std::size_t> closest;  // indices of the nearest names, nearest first
};
struct SeveralNamed {
    std::vector<std::size_t> indices;
};
using LineChoice = std::variant<ChosenLine, NoSuchLine, NoSuchName, SeveralNamed>;

// The name field of a line; nothing for a line without fields (the end-of-file mark alone).
std::optional<std::string_view> monsterName(const datafile::MonsterLine& line);

LineChoice lineNamed(const std::vector<datafile::MonsterLine>& lines, std::string_view cp437Name);
LineChoice lineNumbered(const std::vector<datafile::MonsterLine>& lines, std::size_t number);

}  // namespace mentry
