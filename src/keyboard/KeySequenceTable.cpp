#include "keyboard/KeySequenceTable.h"

namespace mentry::keyboard {

namespace {

bool byBytes(const KeySequence& sequence, std::string_view bytes) {
    return sequence.text() < bytes;
}

}  // namespace

// One search answers both questions, because no sequence begins another: the first sequence not
// below the bytes is the one they may begin, and a sequence that the bytes begin with is the last
// one below them (any sequence between the two would have to begin with it).
KeySequenceTable::Match KeySequenceTable::match(std::string_view bytes) const {
    const std::string_view head = bytes.substr(0, longest_);
    auto next = std::lower_bound(sequences_.begin(), sequences_.end(), head, byBytes);
    if (next != sequences_.end() && next->text().starts_with(head)) {
        if (next->text().size() == head.size())
            return {Match::Kind::Known, head.size(), next->press()};
        if (head.size() == bytes.size()) return {Match::Kind::Prefix, 0, {}};
    }
    if (next != sequences_.begin()) {
        const KeySequence& below = *std::prev(next);
        if (head.starts_with(below.text()))
            return {Match::Kind::Known, below.length, below.press()};
    }
    return {};
}

}  // namespace mentry::keyboard
