/*
 * Flattens the terminal families into one ordered map from escape sequence to finished key, and
 * matches the start of the input against it. The constructor sends each row through addRow, which
 * expands the modifier placeholder, and add, which stores the sequence plain and with an Esc in
 * front. match relies on the byte order of the map and on the longest_ that add maintains.
 */
#include "host/KeySequenceTable.h"

#include <algorithm>

namespace mentry::host {

namespace {

constexpr char kEsc = 0x1B;
constexpr int kHighestModifierParameter = 16;

}  // namespace

KeySequenceTable::KeySequenceTable(std::span<const TerminalFamily> families) {
    for (const TerminalFamily& family : families) {
        for (const SequenceRow& row : family.rows)
            addRow(row);
    }
}

const KeySequenceTable& KeySequenceTable::standard() {
    static const KeySequenceTable table;
    return table;
}

void KeySequenceTable::addRow(const SequenceRow& row) {
    std::string bytes(row.bytes);
    std::size_t placeholder = bytes.find(kModifierPlaceholder);
    if (placeholder == std::string::npos) {
        add(bytes, row.key, row.modifiers);
        return;
    }
    // The parameter is the modifier bits plus one: 1 adds none, 5 adds the bit of value 4, 16 adds
    // all four low bits.
    for (int parameter = 1; parameter <= kHighestModifierParameter; ++parameter) {
        std::string expanded = bytes.substr(0, placeholder) + std::to_string(parameter) +
                               bytes.substr(placeholder + 1);
        add(expanded, row.key, static_cast<std::uint8_t>(row.modifiers | (parameter - 1)));
    }
}

// The families share many sequences; the first family to name a sequence keeps it.
void KeySequenceTable::add(std::string bytes, NamedKey key, std::uint8_t modifiers) {
    std::string withAlt = kEsc + bytes;
    longest_ = std::max(longest_, withAlt.size());
    sequences_.try_emplace(std::move(bytes), pcKey(key, modifiers));
    sequences_.try_emplace(std::move(withAlt),
                           pcKey(key, static_cast<std::uint8_t>(modifiers | modifier::kAlt)));
}

KeySequenceTable::Match KeySequenceTable::match(std::string_view bytes) const {
    std::size_t upTo = std::min(longest_, bytes.size());
    // The shortest known sequence wins; bytes after it are left out of the length.
    for (std::size_t length = 2; length <= upTo; ++length) {
        auto found = sequences_.find(bytes.substr(0, length));
        if (found != sequences_.end()) return {Match::Kind::Known, length, found->second};
    }
    // In byte order the first entry not below the input is one that starts with it, if there is
    // any, so one look is enough.
    auto next = sequences_.lower_bound(bytes);
    if (next != sequences_.end() && next->first.starts_with(bytes))
        return {Match::Kind::Prefix, 0, {}};
    return {};
}

}  // namespace mentry::host
