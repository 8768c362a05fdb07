#pragma once
// Every escape sequence of every terminal family, with the key string it gives, for matching
// against the start of the undecided input.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "console/KeyPress.h"
#include "host/KeyTables.h"

namespace mentry::host {

class KeySequenceTable {
  public:
    // Expands the modifier placeholder and adds the Alt form of every row: terminals that send
    // Alt as a prefix put an Esc before the key's own sequence.
    explicit KeySequenceTable(std::span<const TerminalFamily> families = terminalFamilies());
    // The table of all families, built once on first use and never changed.
    static const KeySequenceTable& standard();

    struct Match {
        enum class Kind { None, Prefix, Known };
        Kind kind = Kind::None;
        std::size_t length = 0;  // Known: the bytes the sequence takes
        KeyPress key;            // Known: what it gives
    };
    // Known: `bytes` starts with a sequence; Prefix: `bytes` is the start of a longer one.
    Match match(std::string_view bytes) const;

    const std::map<std::string, KeyPress, std::less<>>& sequences() const { return sequences_; }

  private:
    void add(std::string bytes, NamedKey key, std::uint8_t modifiers);
    void addRow(const SequenceRow& row);

    std::map<std::string, KeyPress, std::less<>> sequences_;
    std::size_t longest_ = 0;
};

}  // namespace mentry::host
