#pragma once
// Every escape sequence of every terminal family, with the key it names, as one sorted array made
// by the compiler: matching searches it in place, and nothing is built at run time.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "keyboard/TerminalFamilies.h"
#include "keys/KeyPress.h"

namespace mentry::keyboard {

// One sequence and the named key with its modifiers; the key string comes from the PC side.
struct KeySequence {
    // The longest sequence, Esc Esc [ 2 4 ; 1 6 ~, with room to spare.
    static constexpr std::size_t kMaxBytes = 12;

    std::array<char, kMaxBytes> bytes{};
    std::uint8_t length = 0;
    NamedKey key{};
    std::uint8_t modifiers = modifier::kNone;

    constexpr std::string_view text() const { return {bytes.data(), length}; }
    keys::KeyPress press() const { return pcKey(key, modifiers); }
};

class KeySequenceTable {
  public:
    // `sorted`: in byte order, each sequence once.
    explicit constexpr KeySequenceTable(std::span<const KeySequence> sorted) : sequences_(sorted) {
        for (const KeySequence& sequence : sorted)
            longest_ = std::max<std::size_t>(longest_, sequence.length);
    }
    // The table of all families.
    static const KeySequenceTable& standard();

    struct Match {
        enum class Kind { None, Prefix, Known };
        Kind kind = Kind::None;
        std::size_t length = 0;  // Known: the bytes the sequence takes
        keys::KeyPress key;      // Known: what it gives
    };
    // Known: `bytes` starts with a sequence; Prefix: `bytes` is the start of a longer one.
    Match match(std::string_view bytes) const;

    std::span<const KeySequence> sequences() const { return sequences_; }

  private:
    std::span<const KeySequence> sequences_;
    std::size_t longest_ = 0;
};

// Making the sorted array from the family tables, at compile time. Every row is taken with its
// modifier placeholder expanded and in its Alt form as well (terminals that send Alt as a prefix
// put an Esc before the key's own sequence); where families share a sequence, the first family
// to name it keeps it.
namespace sequence_build {

inline constexpr char kEsc = 0x1B;
inline constexpr int kHighestModifierParameter = 16;

constexpr std::size_t expandedCount(std::span<const TerminalFamily> families) {
    std::size_t count = 0;
    for (const TerminalFamily& family : families) {
        for (const SequenceRow& row : family.rows) {
            const bool placeholder = row.bytes.find(kModifierPlaceholder) != std::string_view::npos;
            count += placeholder ? 2 * std::size_t{kHighestModifierParameter} : 2;
        }
    }
    return count;
}

// A sequence with the place it was named in, so that sorting keeps the first naming first.
struct Numbered {
    KeySequence sequence;
    std::size_t order = 0;
};

constexpr void append(KeySequence& sequence, std::string_view bytes) {
    for (char c : bytes)
        sequence.bytes[sequence.length++] = c;
}

constexpr void appendNumber(KeySequence& sequence, int number) {
    if (number >= 10) sequence.bytes[sequence.length++] = static_cast<char>('0' + number / 10);
    sequence.bytes[sequence.length++] = static_cast<char>('0' + number % 10);
}

template <std::size_t N>
constexpr void addBoth(std::array<Numbered, N>& out, std::size_t& used, const KeySequence& plain) {
    KeySequence alt;
    alt.bytes[0] = kEsc;
    alt.length = 1;
    append(alt, plain.text());
    alt.key = plain.key;
    alt.modifiers = static_cast<std::uint8_t>(plain.modifiers | modifier::kAlt);
    out[used] = {plain, used};
    ++used;
    out[used] = {alt, used};
    ++used;
}

template <std::size_t N>
constexpr void addRow(std::array<Numbered, N>& out, std::size_t& used, const SequenceRow& row) {
    const std::size_t placeholder = row.bytes.find(kModifierPlaceholder);
    if (placeholder == std::string_view::npos) {
        KeySequence plain;
        append(plain, row.bytes);
        plain.key = row.key;
        plain.modifiers = row.modifiers;
        addBoth(out, used, plain);
        return;
    }
    for (int parameter = 1; parameter <= kHighestModifierParameter; ++parameter) {
        KeySequence plain;
        append(plain, row.bytes.substr(0, placeholder));
        appendNumber(plain, parameter);
        append(plain, row.bytes.substr(placeholder + 1));
        plain.key = row.key;
        plain.modifiers = static_cast<std::uint8_t>(row.modifiers | (parameter - 1));
        addBoth(out, used, plain);
    }
}

// Sorted by bytes, each run of equal bytes in naming order; `distinct` counts the runs.
template <std::size_t N>
struct SortedExpansion {
    std::array<Numbered, N> items{};
    std::size_t distinct = 0;
};

template <std::size_t N>
constexpr SortedExpansion<N> sortedExpansion(std::span<const TerminalFamily> families) {
    SortedExpansion<N> result;
    std::size_t used = 0;
    for (const TerminalFamily& family : families) {
        for (const SequenceRow& row : family.rows)
            addRow(result.items, used, row);
    }
    std::sort(result.items.begin(), result.items.end(), [](const Numbered& a, const Numbered& b) {
        const std::string_view left = a.sequence.text();
        const std::string_view right = b.sequence.text();
        return left != right ? left < right : a.order < b.order;
    });
    for (std::size_t i = 0; i < N; ++i) {
        if (i == 0 || result.items[i].sequence.text() != result.items[i - 1].sequence.text())
            ++result.distinct;
    }
    return result;
}

template <std::size_t Distinct, std::size_t N>
constexpr std::array<KeySequence, Distinct> firstOfEach(const SortedExpansion<N>& expansion) {
    std::array<KeySequence, Distinct> table{};
    std::size_t used = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const KeySequence& sequence = expansion.items[i].sequence;
        if (used == 0 || sequence.text() != table[used - 1].text()) table[used++] = sequence;
    }
    return table;
}

}  // namespace sequence_build

}  // namespace mentry::keyboard
