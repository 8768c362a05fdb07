#pragma once
// The edit buffer of one answer: its text, the insertion point, insert mode and the group of typed
// characters not yet placed. Pure: the line editor shows what it changes on the screen.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace mentry::lineeditor {

// What a change did to the text, so the screen can be redrawn from the first changed byte.
struct TextChange {
    std::size_t firstChanged;
    std::size_t oldLength;
};

// Placing a group: refused when the text would pass its limit; otherwise the change, if any.
struct Placement {
    bool refused = false;
    std::optional<TextChange> change;
};

class EditBuffer {
  public:
    static constexpr std::size_t kMaxLength = 255;
    static constexpr std::size_t kGroupSize = 16;

    EditBuffer() = default;
    // A text to start from, the insertion point at its end. A longer one than typing allows is
    // taken whole: it can be shortened, not lengthened.
    explicit EditBuffer(std::string text) : text_(std::move(text)), point_(text_.size()) {}

    const std::string& text() const { return text_; }
    std::size_t point() const { return point_; }
    bool insertMode() const { return insertMode_; }
    const std::string& pending() const { return pending_; }

    void setInsertMode(bool on) { insertMode_ = on; }
    void toggleInsertMode() { insertMode_ = !insertMode_; }

    bool pendingFull() const { return pending_.size() >= kGroupSize; }
    void addPending(std::uint8_t byte) { pending_.push_back(static_cast<char>(byte)); }
    Placement placePending();
    // Overwrites or inserts at the insertion point, by the mode; the point moves past the group.
    Placement placeGroup(std::string_view group);

    std::optional<TextChange> deleteBefore();  // Backspace
    std::optional<TextChange> deleteAt();      // Del
    std::optional<TextChange> eraseAll();
    std::optional<TextChange> eraseToEnd();

    void moveTo(std::size_t point) { point_ = point < text_.size() ? point : text_.size(); }
    std::size_t previousWordStart() const;
    std::size_t nextWordStart() const;

  private:
    std::optional<TextChange> erase(std::size_t from, std::size_t count, std::size_t newPoint);

    std::string text_;
    std::size_t point_ = 0;
    bool insertMode_ = false;
    std::string pending_;
};

// Only ASCII letters and digits make words; "ä", "ö" and punctuation separate them.
bool isWordByte(std::uint8_t byte);

}  // namespace mentry::lineeditor
