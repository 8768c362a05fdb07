#pragma once
// Which line of MONSTERS.DAT a removal takes out: the one whose name field holds exactly the given
// bytes, or the line of a number as --list counts them. A name that no line or several lines
// hold chooses nothing. The lines are looked at as they are read, one at a time, so that what is
// kept of them does not grow with the file.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/BoundedLines.h"
#include "datafile/MonsterLines.h"

namespace mentry::removal {

// The name field of a line; nothing for a line without fields (the end-of-file mark alone).
std::optional<std::string_view> monsterName(const datafile::MonsterLine& line);

// One line kept beyond its reading: as much of it as was held, and where it lies.
class KeptLine {
  public:
    KeptLine() = default;
    KeptLine(std::size_t number, const datafile::LineBytes& bytes);

    datafile::LineSpan range() const { return range_; }
    std::size_t number() const { return number_; }
    // Whether all of it was held: a line longer than a piece is not.
    bool whole() const { return range_.end - range_.begin == bytes_.size() + (ended_ ? 1 : 0); }
    // Its bytes, its line end included (as far as it was held).
    std::string bytes() const { return bytes_ + (ended_ ? "\n" : ""); }
    // Its fields, read again from the kept bytes: views of this line, as long as it lives.
    datafile::MonsterLine line(const datafile::FileEnd& end) const;
    // Its text without the line end, in code page 437.
    std::string_view text() const;

  private:
    std::string bytes_;
    datafile::LineSpan range_;
    std::size_t number_ = 0;
    bool ended_ = false;
};

// The lines that a request chooses among, seen one by one.
class LineSearch {
  public:
    // By name (code page 437), or by number when `name` is nothing.
    LineSearch(std::optional<std::string> cp437Name, std::size_t number);
    // Line `number`; `end` is the file's, for the fields of a line that may be the one.
    void see(std::size_t number, const datafile::LineBytes& bytes, const datafile::FileEnd& end);

    std::size_t lines() const { return lines_; }
    std::size_t matches() const { return matches_; }  // 1 when exactly one line is chosen
    const KeptLine& chosen() const { return chosen_; }
    bool holds(const datafile::MonsterLine& line) const;  // one of the matches

  private:
    std::optional<std::string> name_;
    std::size_t number_;
    std::size_t lines_ = 0;
    std::size_t matches_ = 0;
    KeptLine chosen_;
};

// Edits (a byte put in, taken out or changed, letter case aside) from one name to any other,
// counted for 64 bytes of the one name at a time: a name of the file costs a few word operations
// per byte.
class NameDistance {
  public:
    explicit NameDistance(std::string_view wanted);
    std::size_t to(std::string_view name) const;
    std::size_t length() const { return length_; }

  private:
    std::size_t length_;
    std::size_t blocks_;
    // For each byte, which of the name's bytes it matches, 64 to a word.
    std::vector<std::uint64_t> matches_;
};

// The names nearest to one that no line holds: the nearest first, the earlier line first among
// equals, each name once.
class ClosestNames {
  public:
    struct Name {
        std::size_t distance;
        std::size_t number;  // the line's
        std::string cp437;
    };

    explicit ClosestNames(const std::string& cp437Name) : distance_(cp437Name) {}
    void see(const datafile::MonsterLine& line);
    const std::vector<Name>& closest() const { return closest_; }

  private:
    NameDistance distance_;
    std::vector<Name> closest_;
};

}  // namespace mentry::removal
