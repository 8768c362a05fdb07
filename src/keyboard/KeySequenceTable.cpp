#include "keyboard/KeySequenceTable.h"

namespace mentry::host {

namespace {

bool byBytes(const KeySequence& sequence, std::string_view bytes) {
    return sequence.text() < bytes;
}

}  // namespace

KeySequenceTable::Match KeySequenceTable::match(std::string_view bytes) const {
    std::size_t upTo = std::min(longest_, bytes.size());
    for (std::size_t length = 2; length <= upTo; ++length) {
        const std::string_view start = bytes.substr(0, length);
        auto found = std::lower_bound(sequences_.begin(), sequences_.end(), start, byBytes);
        if (found != sequences_.end() && found->text() == start)
            return {Match::Kind::Known, length, found->press()};
    }
    auto next = std::lower_bound(sequences_.begin(), sequences_.end(), bytes, byBytes);
    if (next != sequences_.end() && next->text().starts_with(bytes))
        return {Match::Kind::Prefix, 0, {}};
    return {};
}

}  // namespace mentry::host
