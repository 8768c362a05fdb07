#include "removal/LineChoice.h"

#include <algorithm>
#include <cstdint>

namespace mentry::removal {
using namespace datafile;
namespace {

constexpr std::size_t kClosestShown = 3;

// The upper-case letter of a code page 437 byte, so that "örkki" is near "Örkki".
std::uint8_t folded(char byte) {
    // Plain char may be signed, and 0x81 would then be negative and match none of the cases below.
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

// The distance of Myers and Hyyro: the column of the edit table against `wanted` is kept as
// bits of its steps up and down, and one byte of the other name moves it on by word operations.
NameDistance::NameDistance(std::string_view wanted)
    : length_(wanted.size()), blocks_((wanted.size() + 63) / 64), matches_(256 * blocks_) {
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const std::uint8_t letter = folded(wanted[i]);
        for (unsigned byte = 0; byte < 256; ++byte) {
            if (folded(char(byte)) == letter) matches_[byte * blocks_ + i / 64] |= 1ULL << (i % 64);
        }
    }
}

std::size_t NameDistance::to(std::string_view name) const {
    if (length_ == 0) return name.size();
    std::vector<std::uint64_t> up(blocks_, ~0ULL);
    std::vector<std::uint64_t> down(blocks_, 0);
    const std::uint64_t last = 1ULL << ((length_ - 1) % 64);
    std::size_t score = length_;
    for (const char byte : name) {
        const std::uint64_t* equal = &matches_[std::size_t(std::uint8_t(byte)) * blocks_];
        int carry = 1;  // the top row grows by one with each byte
        for (std::size_t b = 0; b < blocks_; ++b) {
            const std::uint64_t pv = up[b];
            const std::uint64_t mv = down[b];
            std::uint64_t eq = equal[b];
            const std::uint64_t xv = eq | mv;
            if (carry < 0) eq |= 1;
            const std::uint64_t xh = (((eq & pv) + pv) ^ pv) | eq;
            std::uint64_t ph = mv | ~(xh | pv);
            std::uint64_t mh = pv & xh;
            const std::uint64_t high = b + 1 == blocks_ ? last : 1ULL << 63;
            const int out = (ph & high) != 0 ? 1 : (mh & high) != 0 ? -1 : 0;
            ph <<= 1;
            mh <<= 1;
            if (carry < 0) mh |= 1;
            if (carry > 0) ph |= 1;
            up[b] = mh | ~(xv | ph);
            down[b] = ph & xv;
            carry = out;
        }
        score = std::size_t(std::ptrdiff_t(score) + carry);
    }
    return score;
}

void ClosestNames::see(const MonsterLine& line) {
    const auto name = monsterName(line);
    if (!name) return;
    // Among equals the earlier line stays: a name enters only when it is nearer than the last,
    // and none can be nearer than the difference of the lengths.
    if (closest_.size() == kClosestShown) {
        const std::size_t apart = name->size() > distance_.length()
                                      ? name->size() - distance_.length()
                                      : distance_.length() - name->size();
        if (apart >= closest_.back().distance) return;
    }
    const std::size_t distance = distance_.to(*name);
    if (closest_.size() == kClosestShown && distance >= closest_.back().distance) return;
    if (std::any_of(closest_.begin(), closest_.end(),
                    [&](const Name& shown) { return shown.cp437 == *name; }))
        return;  // the same name on an earlier line, as near
    const auto place =
        std::upper_bound(closest_.begin(), closest_.end(), distance,
                         [](std::size_t d, const Name& shown) { return d < shown.distance; });
    closest_.insert(place, Name{distance, line.number, std::string(*name)});
    if (closest_.size() > kClosestShown) closest_.pop_back();
}

}  // namespace mentry::removal
