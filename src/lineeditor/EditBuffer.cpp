/*
 * Edits one answer's text and keeps the insertion point between 0 and the text's length, which the
 * unsigned subtractions here rely on. Typed bytes wait in pending_ until placePending passes them
 * to placeGroup; every deletion goes through erase. Each change reports the length from before it,
 * so that a redraw can blank leftover cells.
 */
#include "lineeditor/EditBuffer.h"

#include <algorithm>
#include <utility>

namespace mentry::lineeditor {

bool isWordByte(std::uint8_t byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= 'a' && byte <= 'z');
}

Placement EditBuffer::placePending() {
    // Emptied before placing, so a refused group is dropped whole, not tried again.
    const std::string group = std::move(pending_);
    pending_.clear();
    if (group.empty()) return {};
    return placeGroup(group);
}

Placement EditBuffer::placeGroup(std::string_view group) {
    if (group.empty()) return {};
    // Overwriting stops at the text's end and the rest is appended: "xyz" at point 2 of "abc"
    // replaces one byte, giving "abxyz".
    const std::size_t overwritten = insertMode_ ? 0 : std::min(group.size(), text_.size() - point_);
    if (text_.size() - overwritten + group.size() > kMaxLength) return Placement{true, {}};
    const TextChange change{point_, text_.size()};
    text_.replace(point_, overwritten, group);
    point_ += group.size();
    return Placement{false, change};
}

// newPoint is not clamped, so it must fit the shortened text.
std::optional<TextChange> EditBuffer::erase(std::size_t from, std::size_t count,
                                            std::size_t newPoint) {
    if (count == 0) return std::nullopt;
    const TextChange change{from, text_.size()};
    text_.erase(from, count);
    point_ = newPoint;
    return change;
}

std::optional<TextChange> EditBuffer::deleteBefore() {
    if (text_.empty()) return std::nullopt;
    // At the start there is nothing before the point, so the byte under it goes instead.
    if (point_ == 0) return erase(0, 1, 0);
    return erase(point_ - 1, 1, point_ - 1);
}

std::optional<TextChange> EditBuffer::deleteAt() {
    if (point_ >= text_.size()) return std::nullopt;
    return erase(point_, 1, point_);
}

std::optional<TextChange> EditBuffer::eraseAll() {
    return erase(0, text_.size(), 0);
}

std::optional<TextChange> EditBuffer::eraseToEnd() {
    return erase(point_, text_.size() - point_, point_);
}

// Skips separators, then the word: in "ab, cd", point 4 goes to 0 and point 5 to 4.
std::size_t EditBuffer::previousWordStart() const {
    std::size_t at = point_;
    auto wordByteBefore = [&] { return isWordByte(static_cast<std::uint8_t>(text_[at - 1])); };
    while (at > 0 && !wordByteBefore())
        --at;
    while (at > 0 && wordByteBefore())
        --at;
    return at;
}

// From 0 in "ab, cd" this gives 4; with no later word, the text's end.
std::size_t EditBuffer::nextWordStart() const {
    std::size_t at = point_;
    auto wordByteAt = [&] { return isWordByte(static_cast<std::uint8_t>(text_[at])); };
    while (at < text_.size() && wordByteAt())
        ++at;
    while (at < text_.size() && !wordByteAt())
        ++at;
    return at;
}

}  // namespace mentry::lineeditor
