// Any bytes as MONSTERS.DAT, read back as --list reads them: every line of the file once, in
// order, with at most eleven fields, and a line found sound gives back its own bytes when its
// fields are joined.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "listing/MonsterLines.h"

namespace mentry::fuzz {
namespace {

// The dialogue writes eleven fields, numbers from the colour, the fourth, on.
constexpr std::size_t kFieldsOfALine = 11;
constexpr std::size_t kFirstNumberField = 3;

// The line's fields, whether the reader keeps them as a member or shows them through a call.
template <typename Line>
std::vector<std::string_view> fieldsOf(const Line& line) {
    if constexpr (requires { line.fields(); }) {
        return {line.fields().begin(), line.fields().end()};
    } else {
        return {line.fields.begin(), line.fields.end()};
    }
}

// The line's bytes as the dialogue would have written its fields.
std::string written(const std::vector<std::string_view>& fields) {
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) text += ',';
        text += fields[i];
    }
    return text + "\r\n";
}

void checkLine(const MonsterLine& line, std::string_view bytes) {
    const std::vector<std::string_view> fields = fieldsOf(line);
    FUZZ_CHECK(fields.size() <= kFieldsOfALine);
    if (!line.problems.empty()) return;
    FUZZ_CHECK(line.shown);
    FUZZ_CHECK(fields.size() == kFieldsOfALine);
    FUZZ_CHECK(written(fields) == bytes);
    for (std::size_t i = kFirstNumberField; i < kFieldsOfALine; ++i)
        FUZZ_CHECK(numberFieldValue(fields[i]).has_value());
}

}  // namespace
}  // namespace mentry::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mentry;
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const std::vector<MonsterLine> lines = readMonsterLines(file);
    std::size_t start = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        FUZZ_CHECK(lines[i].number == i + 1);
        FUZZ_CHECK(start < file.size());
        const std::size_t lineFeed = file.find('\n', start);
        const std::size_t end = lineFeed == std::string_view::npos ? file.size() : lineFeed + 1;
        fuzz::checkLine(lines[i], file.substr(start, end - start));
        start = end;
    }
    FUZZ_CHECK(start == file.size());
    return 0;
}
