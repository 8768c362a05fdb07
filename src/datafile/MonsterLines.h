#pragma once
// MONSTERS.DAT read back: the eleven fields of every line, and what is wrong with a line that is
// not a monster line as the dialogue writes it (eleven fields, numbers where numbers belong, CR LF
// at the end, no end-of-file mark that the next added monster would be written over, names in
// code page 437 rather than UTF-8). A line is read where it lies: its fields are views of the
// bytes it was read from, so that a file of any size is read one line at a time.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/MonsterRecord.h"
#include "files/TextEnd.h"

namespace mentry::datafile {

// What a line's check needs to know of the end of its file: the next added monster is written
// from the first end-of-file mark among the last 128 bytes.
struct FileEnd {
    std::size_t size = 0;                       // the file's length
    std::size_t mark = std::string_view::npos;  // where that mark is, if there is one

    // `lastBytes`: the file's last min(size, kTextEndWindow) bytes.
    static FileEnd of(std::size_t size, std::string_view lastBytes);
};

struct MonsterLine {
    std::size_t number = 0;  // 1 for the first line of the file
    std::size_t offset = 0;  // where in the file it starts
    // The comma-separated parts, the map character's own comma joined back; of them the first
    // eleven as views of the bytes the line was read from (code page 437).
    std::size_t parts = 0;
    std::array<std::string_view, kMonsterFieldCount> firstParts{};
    // What is wrong, in words; the bytes quoted from the line are code page 437. Filled only when
    // the line is read with its check.
    std::vector<std::string> problems;
    bool shown = true;  // false for a line that holds nothing but the end-of-file mark
    // The line was longer than a piece of the file: of each field only its first bytes are held
    // (more than kLongestField of a field that is longer).
    bool cut = false;
    // Every byte of the line but its line end is printable ASCII: no control byte, no letter of
    // code page 437's upper half. Never said of a line that is cut.
    bool printable = false;

    std::span<const std::string_view> fields() const {
        return {firstParts.data(), parts < kMonsterFieldCount ? parts : kMonsterFieldCount};
    }
};

// The bytes of one line in the file, its line end included.
struct LineSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

enum class LineCheck { FieldsOnly, WithProblems };

// What a line too long to be held whole leaves of itself, gathered a piece at a time: the first
// bytes of its first fields, their sizes, how many parts it has and where its CRs and end-of-file
// marks are, so that it is checked and shown as a line held whole would be.
class LongLine {
  public:
    void clear();
    // The next bytes of the line, up to (not including) its LF.
    void add(std::string_view bytes);
    // After the last bytes: the first bytes of its first fields as one text (with the CR that
    // ends the line, if it does), which lasts until the next clear().
    std::string_view finish();

    struct ControlByte {
        char byte;           // CR or the end-of-file mark
        std::size_t column;  // from 0
    };
    std::size_t size() const { return column_; }  // of the whole line, its CR included
    std::size_t parts() const { return parts_; }
    std::size_t fieldSize(std::size_t field) const { return sizes_[field]; }
    std::span<const ControlByte> controlBytes() const { return {controls_.data(), kept_}; }
    std::size_t moreControlBytes(char byte) const { return byte == '\r' ? moreCr_ : moreMarks_; }

    // Of each kind, the first ones are said with their columns, the others counted.
    static constexpr std::size_t kControlBytesSaid = 3;

  private:
    static constexpr std::size_t kFieldsKept = kMonsterFieldCount + 1;
    static constexpr std::size_t kBytesKept = 256;  // of a field: more than kLongestField

    void note(char byte, std::size_t column);

    std::array<std::string, kFieldsKept> fields_;
    std::array<std::size_t, kFieldsKept> sizes_{};
    std::array<ControlByte, 2 * kControlBytesSaid> controls_{};
    std::size_t kept_ = 0, cr_ = 0, marks_ = 0, moreCr_ = 0, moreMarks_ = 0;
    std::size_t parts_ = 1, column_ = 0;
    char lastByte_ = 0;
    std::string text_;
};

// One line of the file: `text` is its bytes up to its LF, which `ended` says it has; `line`'s
// number and offset are set, the rest is filled in (its problems only WithProblems).
void readMonsterLine(std::string_view text, bool ended, const FileEnd& end, LineCheck check,
                     MonsterLine& line);
// The same for a line gathered by `longLine`, whose finish() gave `text`; `line.cut` is set.
void readLongMonsterLine(const LongLine& longLine, std::string_view text, bool ended,
                         const FileEnd& end, LineCheck check, MonsterLine& line);

// Every line of bytes that are a whole file, in order, with their problems. The lines' fields
// are views of `file`.
void forEachMonsterLine(std::string_view file, const std::function<void(const MonsterLine&)>& use);
std::vector<MonsterLine> readMonsterLines(std::string_view file);

// A line whose eleven fields the dialogue could have written: a one-key map character, numbers
// where numbers belong and no byte that ends or cuts a line inside them. Its line end, and text
// that looks like UTF-8, do not matter here.
bool holdsMonsterFields(const MonsterLine& line);

// A number field: an optional sign, digits with at most one point, an optional exponent (E or D,
// an optional sign, digits). Nothing for any other text, the empty one included.
bool isNumberField(std::string_view field);
std::optional<double> numberFieldValue(std::string_view field);

}  // namespace mentry::datafile
