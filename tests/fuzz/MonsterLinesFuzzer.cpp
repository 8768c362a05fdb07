// Any bytes as MONSTERS.DAT, read back as --list reads them: every line of the file once, in
// order, with at most eleven fields, the same fields whether the line is checked or not, and a
// line found sound gives back its own bytes when its fields are joined.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/MonsterLines.h"
#include "fuzz/FuzzCheck.h"

namespace mentry::fuzz {
using namespace datafile;
namespace {

// The line's bytes as the dialogue would have written its fields.
std::string written(std::span<const std::string_view> fields) {
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) text += ',';
        text += fields[i];
    }
    return text + "\r\n";
}

void checkLine(const MonsterLine& line, std::string_view bytes) {
    const std::span<const std::string_view> fields = line.fields();
    FUZZ_CHECK(fields.size() <= kMonsterFieldCount);
    FUZZ_CHECK(line.parts >= fields.size());
    if (!line.problems.empty()) return;
    FUZZ_CHECK(line.shown);
    FUZZ_CHECK(line.parts == kMonsterFieldCount);
    FUZZ_CHECK(written(fields) == bytes);
    for (std::size_t i = kColourField; i < kMonsterFieldCount; ++i) {
        FUZZ_CHECK(isNumberField(fields[i]));
        FUZZ_CHECK(numberFieldValue(fields[i]).has_value());
    }
}

// The first pass of --list reads each line for its fields only: the same fields as with the
// check.
void checkFieldsOnly(const MonsterLine& checked, std::string_view text, bool ended,
                     const FileEnd& end) {
    MonsterLine quick;
    quick.number = checked.number;
    quick.offset = checked.offset;
    readMonsterLine(text, ended, end, LineCheck::FieldsOnly, quick);
    FUZZ_CHECK(quick.parts == checked.parts);
    FUZZ_CHECK(quick.shown == checked.shown);
    const std::span<const std::string_view> a = quick.fields(), b = checked.fields();
    FUZZ_CHECK(std::equal(a.begin(), a.end(), b.begin(), b.end()));
}

}  // namespace
}  // namespace mentry::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mentry;
    using namespace mentry::datafile;
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const std::vector<MonsterLine> lines = readMonsterLines(file);
    const std::size_t window = std::min(file.size(), files::kTextEndWindow);
    const FileEnd fileEnd = FileEnd::of(file.size(), file.substr(file.size() - window));
    std::size_t start = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        FUZZ_CHECK(lines[i].number == i + 1);
        FUZZ_CHECK(lines[i].offset == start);
        FUZZ_CHECK(start < file.size());
        const std::size_t lineFeed = file.find('\n', start);
        const bool ended = lineFeed != std::string_view::npos;
        const std::size_t end = ended ? lineFeed + 1 : file.size();
        fuzz::checkLine(lines[i], file.substr(start, end - start));
        fuzz::checkFieldsOnly(lines[i], file.substr(start, end - start - (ended ? 1 : 0)), ended,
                              fileEnd);
        start = end;
    }
    FUZZ_CHECK(start == file.size());
    return 0;
}
