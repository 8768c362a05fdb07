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

}  // namespace

std::optional<std::string_view> monsterName(const MonsterLine& line) {
    if (!line.shown || line.fields().empty()) return std::nullopt;
    return line.fields()[0];
}

KeptLine::KeptLine(std::size_t number, const LineBytes& bytes)
    : bytes_(bytes.held), range_(bytes.range), number_(number), ended_(bytes.ended) {}

MonsterLine KeptLine::line(const FileEnd& end) const {
    MonsterLine line;
    line.number = number_;
    line.offset = range_.begin;
    readMonsterLine(bytes_, ended_, end, LineCheck::FieldsOnly, line);
    return line;
}

std::string_view KeptLine::text() const {
    std::string_view text = bytes_;
    if (text.ends_with('\r')) text.remove_suffix(1);
    return text;
}

LineSearch::LineSearch(std::optional<std::string> cp437Name, std::size_t number)
    : name_(std::move(cp437Name)), number_(number) {}

bool LineSearch::holds(const MonsterLine& line) const {
    return name_ ? monsterName(line) == *name_ : line.number == number_;
}

void LineSearch::see(std::size_t number, const LineBytes& bytes, const FileEnd& end) {
    ++lines_;
    if (name_) {
        // A line whose bytes do not start with the name cannot have it as its first field: most
        // lines are passed over without their fields read.
        if (!bytes.held.starts_with(*name_)) return;
        MonsterLine line;
        line.number = number;
        line.offset = bytes.range.begin;
        readMonsterLine(bytes.held, bytes.ended, end, LineCheck::FieldsOnly, line);
        if (!holds(line)) return;
    } else if (number != number_) {
        return;
    }
    if (++matches_ == 1) chosen_ = KeptLine(number, bytes);
}

// Only the cells within `bound` of the diagonal can stay within the bound: a name can be no
// closer than the difference of the lengths, so most names are passed over at once.
std::size_t boundedDistance(std::string_view from, std::string_view to, std::size_t bound,
                            std::vector<std::size_t>& row) {
    if (from.size() > to.size()) std::swap(from, to);
    const std::size_t beyond = bound + 1;
    if (to.size() - from.size() > bound) return beyond;
    row.assign(to.size() + 1, beyond);
    for (std::size_t j = 0; j <= std::min(to.size(), bound); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= from.size(); ++i) {
        const std::size_t first = i > bound ? i - bound : 1;
        const std::size_t last = std::min(to.size(), i + bound);
        std::size_t diagonal = row[first - 1];
        row[first - 1] = first == 1 && i <= bound ? i : beyond;
        std::size_t smallest = row[first - 1];
        for (std::size_t j = first; j <= last; ++j) {
            const std::size_t above = row[j];
            const std::size_t change = folded(from[i - 1]) == folded(to[j - 1]) ? 0 : 1;
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + change, beyond});
            diagonal = above;
            smallest = std::min(smallest, row[j]);
        }
        if (smallest > bound) return beyond;
    }
    return row[to.size()];
}

void ClosestNames::see(const MonsterLine& line) {
    const auto name = monsterName(line);
    if (!name) return;
    // Among equals the earlier line stays: a name enters only when it is nearer than the last.
    const bool full = closest_.size() == kClosestShown;
    const std::size_t bound =
        full ? closest_.back().distance - 1 : std::max(wanted_.size(), name->size());
    if (full && closest_.back().distance == 0) return;
    const std::size_t distance = boundedDistance(wanted_, *name, bound, row_);
    if (distance > bound) return;
    if (std::any_of(closest_.begin(), closest_.end(),
                    [&](const Name& shown) { return shown.cp437 == *name; }))
        return;  // the same name on an earlier line, as near
    const auto place =
        std::upper_bound(closest_.begin(), closest_.end(), distance,
                         [](std::size_t d, const Name& shown) { return d < shown.distance; });
    closest_.insert(place, Name{distance, line.number, std::string(*name)});
    if (closest_.size() > kClosestShown) closest_.pop_back();
}

}  // namespace mentry
