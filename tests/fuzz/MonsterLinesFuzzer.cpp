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

// The line's bytes as the dialogue would have written its fields.
std::string written(const MonsterLine& line) {
    std::string text;
    for (std::size_t i = 0; i < line.fields.size(); ++i) {
        if (i > 0) text += ',';
        text += line.fields[i];
    }
    return text + "\r\n";
}

void checkLine(const MonsterLine& line, std::string_view bytes) {
    FUZZ_CHECK(line.fields.size() <= kMonsterFields);
    if (!line.problems.empty()) return;
    FUZZ_CHECK(line.shown);
    FUZZ_CHECK(line.fields.size() == kMonsterFields);
    FUZZ_CHECK(written(line) == bytes);
    for (std::size_t i = kColourField; i < kMonsterFields; ++i)
        FUZZ_CHECK(numberFieldValue(line.fields[i]).has_value());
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
