#include "removal/LineChoice.h"

#include <algorithm>
#include <cstdint>

namespace mentry {
using namespace datafile;
namespace {

constexpr std::size_t kClosestShown = 3;

// The upper-case letter of a code page 437 byte, so that "örkki" is near "Örkki".
std::uint8_t folded(char byte) {
    const auto b = static_cast<std::uint8_t>(byte);
    if (b >= 'a' && b <= 'z') return std::uint8_t(b - 'a' + 'A');
    switch (b) {
        case 0x81:
            return 0x9A;  // ü
        case 0x82:
            return 0x90;  // é
        case 0x84:
            return 0x8E;  // ä
        case 0x86:
            return 0x8F;  // å
        case 0x87:
            return 0x80;  // ç
        case 0x91:
            return 0x92;  // æ
        case 0x94:
            return 0x99;  // ö
        case 0xA4:
            return 0xA5;  // ñ
        default:
            return b;
    }
}

// Edits (a byte put in, taken out or changed) from one name to the other, letter case aside.
std::size_t distance(std::string_view from, std::string_view to) {
    std::vector<std::size_t> row(to.size() + 1);
    for (std::size_t j = 0; j <= to.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= from.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= to.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t change = folded(from[i - 1]) == folded(to[j - 1]) ? 0 : 1;
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + change});
            diagonal = above;
        }
    }
    return row[to.size()];
}

}  // namespace

std::optional<std::string_view> monsterName(const MonsterLine& line) {
    if (!line.shown || line.fields().empty()) return std::nullopt;
    return line.fields()[0];
}

std::vector<LineSpan> lineSpans(const std::vector<MonsterLine>& lines, std::size_t fileSize) {
    std::vector<LineSpan> spans;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t end = i + 1 < lines.size() ? lines[i + 1].offset : fileSize;
        spans.push_back({lines[i].offset, end});
    }
    return spans;
}

LineChoice lineNamed(const std::vector<MonsterLine>& lines, std::string_view cp437Name) {
    std::vector<std::size_t> named;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (monsterName(lines[i]) == cp437Name) named.push_back(i);
    }
    if (named.size() == 1) return ChosenLine{named[0]};
    if (named.size() > 1) return SeveralNamed{named};

    std::vector<std::pair<std::size_t, std::size_t>> ranked;  // distance, index
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = monsterName(lines[i]))
            ranked.emplace_back(distance(cp437Name, *name), i);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    NoSuchName none;
    for (const auto& candidate : ranked) {
        if (none.closest.size() == kClosestShown) break;
        const auto name = monsterName(lines[candidate.second]);
        const bool seen =
            std::any_of(none.closest.begin(), none.closest.end(),
                        [&](std::size_t shown) { return monsterName(lines[shown]) == name; });
        if (!seen) none.closest.push_back(candidate.second);
    }
    return none;
}

LineChoice lineNumbered(const std::vector<MonsterLine>& lines, std::size_t number) {
    if (number == 0 || number > lines.size()) return NoSuchLine{lines.size()};
    return ChosenLine{number - 1};
}

}  // namespace mentry
