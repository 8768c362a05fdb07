#include "datafile/MonsterLines.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "charset/Cp437.h"
#include "charset/GlyphTable.h"
#include "datafile/ByteWords.h"
#include "datafile/LineFormat.h"
#include "keyboard/KeyNames.h"
#include "runtime/Translation.h"

namespace mentry::datafile {

using runtime::_;
using runtime::_n;
using runtime::fill;

namespace {

using Fields = std::array<std::string_view, kMonsterFieldCount>;

std::uint64_t commasIn(std::uint64_t word) {
    return bytesIn(word, kFieldSeparator);
}

struct Split {
    std::size_t parts;  // how many there are
    bool printable;     // every byte of the text is printable ASCII
};

// The parts between the commas: the first ones go to `fields` (and only those are set), the
// part after them to `next`, as the map character's comma may have to be joined back. Every line
// of a large file is split at least twice, so eight bytes are looked at together, the last eight
// overlapping those before them.
Split splitParts(std::string_view text, Fields& fields, std::string_view& next) {
    std::size_t count = 0;
    std::size_t start = 0;
    auto partEndsAt = [&](std::size_t comma) {
        if (count < fields.size()) {
            fields[count] = {text.data() + start, comma - start};
        } else if (count == fields.size()) {
            next = {text.data() + start, comma - start};
        }
        ++count;
        start = comma + 1;
    };
    const std::size_t size = text.size();
    std::size_t i = 0;
    bool printable = true;
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t outside = 0;  // the bytes that are not printable ASCII
        const auto take = [&](std::uint64_t word, std::size_t at, std::uint64_t fresh) {
            outside |= bytesNotPrintable(word) & fresh;
            for (std::uint64_t commas = commasIn(word) & fresh; commas != 0; commas &= commas - 1)
                partEndsAt(at + static_cast<std::size_t>(std::countr_zero(commas)) / 8);
        };
        std::uint64_t word;
        for (; i + 8 <= size; i += 8) {
            std::memcpy(&word, text.data() + i, sizeof word);
            take(word, i, ~std::uint64_t{0});
        }
        if (i < size && size >= 8) {  // the bytes before these were taken already
            std::memcpy(&word, text.data() + size - 8, sizeof word);
            take(word, size - 8, ~std::uint64_t{0} << (8 * (8 - (size - i))));
            i = size;
        }
        printable = outside == 0;
    }
    for (; i < size; ++i) {
        printable = printable && isPrintableAscii(text[i]);
        if (text[i] == kFieldSeparator) partEndsAt(i);
    }
    partEndsAt(size);
    return {count, printable};
}

// The map character is the raw key code, so it may be the separator itself: the comma key, or
// Alt+Z, whose code is 0x00 and the scan code 0x2C, a comma.
std::size_t joinMapCharacter(Fields& fields, std::string_view next, std::size_t count) {
    if (count <= kMapField + 1 || !fields[kMapField + 1].empty()) return count;
    const std::string_view map = fields[kMapField];
    const bool altZ = map == std::string_view("\0", 1);
    const bool commaKey = map.empty() && count == kMonsterFieldCount + 1;
    if (!altZ && !commaKey) return count;
    fields[kMapField] = {map.data(), map.size() + 1};  // the comma right after it
    for (std::size_t i = kMapField + 1; i + 1 < std::min(count, fields.size()); ++i)
        fields[i] = fields[i + 1];
    if (count > fields.size()) fields.back() = next;
    return count - 1;
}

// The locale's glyphs, made once: a file may have a problem on each of a million lines.
const charset::GlyphTable& localeGlyphs() {
    static const charset::GlyphTable glyphs =
        charset::glyphsForCodeset(charset::environmentCodeset());
    return glyphs;
}

// A field's code page 437 bytes in the locale's character set, as the report around them is.
std::string localeText(std::string_view bytes) {
    std::string text;
    for (const char byte : bytes)
        text += localeGlyphs()[static_cast<std::uint8_t>(byte)].view();
    return text;
}

// Valid UTF-8 with a character of more than one byte: what a UTF-8 editor or script leaves
// where the game expects code page 437, whose letters never form such a sequence by chance in a
// name (0x99 "Ö", 0x94 "ö" and 0x84 "ä" are continuation bytes).
bool looksLikeUtf8(std::string_view text) {
    // Most text is ASCII: eight bytes at a time until a byte with its high bit set.
    while (text.size() >= 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data(), sizeof word);
        if ((word & 0x8080808080808080ULL) != 0) break;
        text.remove_prefix(8);
    }
    bool multiByte = false;
    while (!text.empty()) {
        if (static_cast<std::uint8_t>(text.front()) < 0x80) {
            text.remove_prefix(1);
            continue;
        }
        const charset::Utf8Prefix prefix = charset::decodeUtf8Prefix(text);
        if (prefix.kind != charset::Utf8Prefix::Kind::Valid) return false;
        multiByte = true;
        text.remove_prefix(prefix.length);
    }
    return multiByte;
}

void checkText(std::string_view text, const MonsterField& field,
               std::vector<std::string>& problems) {
    if (looksLikeUtf8(text)) {
        problems.push_back(fill(_("the %s looks like UTF-8 text, the game reads code page 437"),
                                {_(field.name.data())}));
    }
}

// One key's code: a character, or 0x00 and the scan code of a key that has one.
bool isMapKey(std::string_view map) {
    if (map.size() == 1) return true;
    return map.size() == 2 && map[0] == '\0' &&
           keyboard::extendedKeyName(static_cast<std::uint8_t>(map[1]));
}

void checkMapCharacter(std::string_view map, std::vector<std::string>& problems) {
    if (isMapKey(map)) return;
    if (map.size() == 2 && map[0] == '\0') {
        problems.push_back(fill(_("the map character 0x00 %s is the code of no key"),
                                {keyboard::hexByte(static_cast<std::uint8_t>(map[1]))}));
        return;
    }
    if (map.empty()) {
        problems.emplace_back(_("the map character is empty"));
    } else {
        problems.push_back(fill(_("the map character '%s' is %s bytes, not one key"),
                                {localeText(map), std::to_string(map.size())}));
    }
}

// Most number fields are a few digits alone, which need no more look than this.
bool isDigits(std::string_view field) {
    for (const char c : field) {
        if (c < '0' || c > '9') return false;
    }
    return !field.empty();
}

void checkNumber(std::string_view number, const MonsterField& field,
                 std::vector<std::string>& problems) {
    if (isNumberField(number)) return;
    const char* what = _(field.name.data());
    problems.push_back(number.empty()
                           ? fill(_("the %s is empty"), {what})
                           : fill(_("the %s '%s' is not a number"), {what, localeText(number)}));
}

using FieldSizes = std::array<std::size_t, kMonsterFieldCount>;

// Field `I` of a line, `size` bytes long in the file. Each field's kind is known here, so that
// the fields of a line are checked without a look at the layout, a million times over.
template <std::size_t I>
void checkField(const MonsterLine& line, std::size_t size, std::vector<std::string>& problems) {
    constexpr const MonsterField& field = kMonsterRecordFields[I];
    const std::string_view text = line.firstParts[I];
    // Longer than any answer: the dialogue never wrote it, and only its start is shown.
    if (size > kLongestField) {
        problems.push_back(
            fill(_("the %s is %s bytes, longer than the %s of an answer"),
                 {_(field.name.data()), std::to_string(size), std::to_string(kLongestField)}));
        return;
    }
    if constexpr (field.kind == MonsterFieldKind::Text) {
        if (!line.printable) checkText(text, field, problems);  // ASCII is never UTF-8's letters
    } else if constexpr (field.kind == MonsterFieldKind::KeyCode) {
        checkMapCharacter(text, problems);
    } else {
        if (!isDigits(text)) checkNumber(text, field, problems);
    }
}

// `longSizes`: the sizes of the fields of a line too long to be held whole, else nothing.
void checkFields(const MonsterLine& line, const FieldSizes* longSizes,
                 std::vector<std::string>& problems) {
    if (line.parts != kMonsterFieldCount) {
        problems.push_back(fill(_n("%s field, not %s", "%s fields, not %s", line.parts),
                                {std::to_string(line.parts), std::to_string(kMonsterFieldCount)}));
    }
    const std::size_t count = line.fields().size();
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((I < count ? checkField<I>(
                          line, longSizes != nullptr ? (*longSizes)[I] : line.firstParts[I].size(),
                          problems)
                    : void()),
         ...);
    }
    (std::make_index_sequence<kMonsterFieldCount>{});
}

std::string column(std::size_t index) {
    return fill(_("column %s"), {std::to_string(index + 1)});
}

std::string controlByteProblem(char byte, std::size_t index) {
    return byte == '\r'
               ? fill(_("a CR inside the line, %s"), {column(index)})
               : fill(_("an end-of-file mark (Ctrl+Z) inside the line, %s"), {column(index)});
}

// Of each kind of control byte inside a line, the first few are said with their columns and the
// rest counted, so that the reports of a line take little memory however many it holds.
class ControlByteReports {
  public:
    explicit ControlByteReports(std::vector<std::string>& problems) : problems_(problems) {}
    void add(char byte, std::size_t index) {
        std::size_t& said = byte == '\r' ? crSaid_ : marksSaid_;
        if (said == LongLine::kControlBytesSaid) {
            ++(byte == '\r' ? moreCr_ : moreMarks_);
            return;
        }
        ++said;
        problems_.push_back(controlByteProblem(byte, index));
    }
    void addUnsaid(std::size_t cr, std::size_t marks) {
        moreCr_ += cr;
        moreMarks_ += marks;
    }
    void finish() {
        if (moreCr_ > 0)
            problems_.push_back(
                fill(_n("%s more CR inside the line", "%s more CRs inside the line", moreCr_),
                     {std::to_string(moreCr_)}));
        if (moreMarks_ > 0)
            problems_.push_back(fill(_n("%s more end-of-file mark inside the line",
                                        "%s more end-of-file marks inside the line", moreMarks_),
                                     {std::to_string(moreMarks_)}));
    }

  private:
    std::vector<std::string>& problems_;
    std::size_t crSaid_ = 0, marksSaid_ = 0, moreCr_ = 0, moreMarks_ = 0;
};

// Whether a CR or an end-of-file mark is anywhere in `text`, eight bytes looked at together.
bool holdsControlBytes(std::string_view text) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        if ((bytesIn(word, '\r') | bytesIn(word, files::kEndOfTextMark)) != 0) return true;
    }
    for (; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == files::kEndOfTextMark) return true;
    }
    return false;
}

// Each CR, and each end-of-file mark but the one at `mark`, in order; both are rare, so they are
// searched for rather than each byte looked at.
void checkControlBytes(std::string_view text, std::size_t mark,
                       std::vector<std::string>& problems) {
    if (!holdsControlBytes(text)) return;  // the line of almost every file
    ControlByteReports reports(problems);
    std::size_t cr = text.find('\r');
    std::size_t eof = text.find(files::kEndOfTextMark);
    while (cr != std::string_view::npos || eof != std::string_view::npos) {
        if (cr < eof) {
            reports.add('\r', cr);
            cr = text.find('\r', cr + 1);
            continue;
        }
        if (eof != mark) reports.add(files::kEndOfTextMark, eof);
        eof = text.find(files::kEndOfTextMark, eof + 1);
    }
    reports.finish();
}

// The same from what a long line noted of itself.
void checkControlBytes(const LongLine& longLine, std::size_t mark,
                       std::vector<std::string>& problems) {
    ControlByteReports reports(problems);
    for (const LongLine::ControlByte& control : longLine.controlBytes()) {
        if (control.byte != files::kEndOfTextMark || control.column != mark)
            reports.add(control.byte, control.column);
    }
    std::size_t moreMarks = longLine.moreControlBytes(files::kEndOfTextMark);
    // The mark that the next monster is written from may be one of those only counted.
    if (mark != std::string_view::npos && moreMarks > 0) {
        bool said = false;
        for (const LongLine::ControlByte& control : longLine.controlBytes())
            said = said || (control.byte == files::kEndOfTextMark && control.column == mark);
        if (!said) --moreMarks;
    }
    reports.addUnsaid(longLine.moreControlBytes('\r'), moreMarks);
    reports.finish();
}

std::string markProblem(std::size_t index, std::size_t bytesAfter) {
    if (bytesAfter == 0) {
        return fill(_("an end-of-file mark (Ctrl+Z), %s: the next monster added is written from "
                      "here"),
                    {column(index)});
    }
    return fill(_n("an end-of-file mark (Ctrl+Z), %s: the next monster added is written from "
                   "here, and the %s byte after it is cut",
                   "an end-of-file mark (Ctrl+Z), %s: the next monster added is written from "
                   "here, and the %s bytes after it are cut",
                   bytesAfter),
                {column(index), std::to_string(bytesAfter)});
}

// Where the digits end, from `i`.
std::size_t skipDigits(std::string_view text, std::size_t i) {
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    return i;
}

bool isExponentLetter(char c) {
    return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

bool isSign(char c) {
    return c == '-' || c == '+';
}

}  // namespace

FileEnd FileEnd::of(std::size_t size, std::string_view lastBytes) {
    FileEnd end;
    end.size = size;
    const std::size_t at = files::textEndIn(lastBytes);
    if (at != std::string_view::npos) end.mark = size - lastBytes.size() + at;
    return end;
}

bool isNumberField(std::string_view field) {
    std::size_t i = 0;
    if (i < field.size() && isSign(field[i])) ++i;
    std::size_t next = skipDigits(field, i);
    std::size_t mantissa = next - i;
    i = next;
    if (i < field.size() && field[i] == '.') {
        next = skipDigits(field, i + 1);
        mantissa += next - i - 1;
        i = next;
    }
    if (mantissa == 0) return false;
    if (i < field.size() && isExponentLetter(field[i])) {
        ++i;
        if (i < field.size() && isSign(field[i])) ++i;
        next = skipDigits(field, i);
        if (next == i) return false;
        i = next;
    }
    return i == field.size();
}

std::optional<double> numberFieldValue(std::string_view field) {
    if (!isNumberField(field)) return std::nullopt;
    std::string text(field);
    for (char& c : text) {
        if (isExponentLetter(c)) c = 'E';
    }
    return std::strtod(text.c_str(), nullptr);
}

namespace {

// How long each field of a long line is: what the line holds of it, or what was counted of it.
FieldSizes fieldSizes(const LongLine& longLine, const MonsterLine& line) {
    FieldSizes sizes{};
    // The map character's comma joined back shifts the fields after it by one part.
    const std::size_t joined = longLine.parts() - line.parts;
    for (std::size_t i = 0; i < kMonsterFieldCount; ++i) {
        sizes[i] = line.firstParts[i].size();
        if (i != kMapField && i + joined < kMonsterFieldCount + 1)
            sizes[i] = std::max(sizes[i], longLine.fieldSize(i > kMapField ? i + joined : i));
    }
    return sizes;
}

// One line, held whole (`longLine` null) or as a long line left it.
void readLine(std::string_view text, bool ended, const FileEnd& end, LineCheck check,
              MonsterLine& line, const LongLine* longLine) {
    line.problems.clear();
    line.cut = longLine != nullptr;
    const std::size_t size = longLine != nullptr ? longLine->size() : text.size();
    const bool carriageReturn = !text.empty() && text.back() == '\r';
    const std::size_t markInLine = end.mark != std::string_view::npos && end.mark >= line.offset &&
                                           end.mark - line.offset < size
                                       ? end.mark - line.offset
                                       : std::string_view::npos;
    if (carriageReturn) text.remove_suffix(1);
    const bool withProblems = check == LineCheck::WithProblems;
    if (withProblems && markInLine != std::string_view::npos)
        line.problems.push_back(markProblem(markInLine, end.size - end.mark - 1));
    line.shown = !(markInLine == 0 && size == 1 && !ended);
    if (!line.shown) {  // the mark alone after the last line: nothing else to say
        line.parts = 0;
        line.printable = false;
        return;
    }
    std::string_view next;
    const Split split = splitParts(text, line.firstParts, next);
    line.parts = joinMapCharacter(line.firstParts, next,
                                  longLine != nullptr ? longLine->parts() : split.parts);
    line.printable = longLine == nullptr && split.printable;
    const std::size_t kept = std::min(line.parts, kMonsterFieldCount);
    std::fill(line.firstParts.begin() + kept, line.firstParts.end(), std::string_view());
    if (!withProblems) return;
    if (!ended) {
        line.problems.emplace_back(_("no CR LF at its end: the last line is unfinished"));
    } else if (!carriageReturn) {
        line.problems.emplace_back(_("ends with LF alone, not CR LF"));
    }
    if (longLine != nullptr) {
        checkControlBytes(*longLine, markInLine, line.problems);
        const FieldSizes sizes = fieldSizes(*longLine, line);
        checkFields(line, &sizes, line.problems);
    } else {
        if (!line.printable) checkControlBytes(text, markInLine, line.problems);
        checkFields(line, nullptr, line.problems);
    }
}

// The bytes at which a long line's run of field bytes stops.
constexpr std::array<bool, 256> kLongLineStops = [] {
    std::array<bool, 256> stops{};
    stops[static_cast<unsigned char>(kFieldSeparator)] = true;
    stops['\r'] = true;
    stops[static_cast<unsigned char>(files::kEndOfTextMark)] = true;
    return stops;
}();

}  // namespace

void readMonsterLine(std::string_view text, bool ended, const FileEnd& end, LineCheck check,
                     MonsterLine& line) {
    readLine(text, ended, end, check, line, nullptr);
}

void readLongMonsterLine(const LongLine& longLine, std::string_view text, bool ended,
                         const FileEnd& end, LineCheck check, MonsterLine& line) {
    readLine(text, ended, end, check, line, &longLine);
}

void LongLine::clear() {
    for (std::string& field : fields_)
        field.clear();
    sizes_.fill(0);
    kept_ = cr_ = marks_ = moreCr_ = moreMarks_ = 0;
    parts_ = 1;
    column_ = 0;
    lastByte_ = 0;
}

void LongLine::note(char byte, std::size_t column) {
    std::size_t& said = byte == '\r' ? cr_ : marks_;
    if (said == kControlBytesSaid) {
        ++(byte == '\r' ? moreCr_ : moreMarks_);
        return;
    }
    ++said;
    controls_[kept_++] = {byte, column};
}

void LongLine::add(std::string_view bytes) {
    if (bytes.empty()) return;
    lastByte_ = bytes.back();
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t stop = i;
        // A long line is mostly a long run: eight bytes at a time until one that stops it.
        for (; stop + 8 <= bytes.size(); stop += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + stop, sizeof word);
            if ((bytesIn(word, kFieldSeparator) | bytesIn(word, '\r') |
                 bytesIn(word, files::kEndOfTextMark)) != 0)
                break;
        }
        while (stop < bytes.size() && !kLongLineStops[static_cast<unsigned char>(bytes[stop])])
            ++stop;
        if (stop == i) {  // a comma ends the field; a CR or a mark is noted and is part of it
            if (bytes[i] == kFieldSeparator) {
                ++parts_;
                ++column_;
                ++i;
                continue;
            }
            note(bytes[i], column_);
            stop = i + 1;
        }
        if (parts_ <= kFieldsKept) {
            std::string& field = fields_[parts_ - 1];
            sizes_[parts_ - 1] += stop - i;
            if (field.size() < kBytesKept)
                field.append(bytes.data() + i, std::min(stop - i, kBytesKept - field.size()));
        }
        column_ += stop - i;
        i = stop;
    }
}

std::string_view LongLine::finish() {
    const bool carriageReturn = column_ > 0 && lastByte_ == '\r';
    if (carriageReturn) {  // the line's own end, not a CR inside it
        if (kept_ > 0 && controls_[kept_ - 1].byte == '\r' &&
            controls_[kept_ - 1].column == column_ - 1) {
            --kept_;
            --cr_;
        } else {
            --moreCr_;
        }
        if (parts_ <= kFieldsKept) {
            std::string& field = fields_[parts_ - 1];
            if (field.size() == sizes_[parts_ - 1]) field.pop_back();
            --sizes_[parts_ - 1];
        }
    }
    text_.clear();
    for (std::size_t i = 0; i < std::min(parts_, kFieldsKept); ++i) {
        if (i > 0) text_ += kFieldSeparator;
        text_ += fields_[i];
    }
    if (carriageReturn) text_ += '\r';
    return text_;
}

bool holdsMonsterFields(const MonsterLine& line) {
    if (!line.shown || line.parts != kMonsterFieldCount) return false;
    const auto fields = line.fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].find_first_of(kLineBreakingBytes) != std::string_view::npos) return false;
        switch (kMonsterRecordFields[i].kind) {
            case MonsterFieldKind::Text:
                break;
            case MonsterFieldKind::KeyCode:
                if (!isMapKey(fields[i])) return false;
                break;
            case MonsterFieldKind::Number:
                if (!isNumberField(fields[i])) return false;
                break;
        }
    }
    return true;
}

void forEachMonsterLine(std::string_view file, const std::function<void(const MonsterLine&)>& use) {
    const std::size_t window = std::min(file.size(), files::kTextEndWindow);
    const FileEnd end = FileEnd::of(file.size(), file.substr(file.size() - window));
    MonsterLine line;
    std::size_t start = 0;
    for (std::size_t number = 1; start < file.size(); ++number) {
        const std::size_t lineFeed = file.find('\n', start);
        const bool ended = lineFeed != std::string_view::npos;
        line.number = number;
        line.offset = start;
        readMonsterLine(file.substr(start, ended ? lineFeed - start : std::string_view::npos),
                        ended, end, LineCheck::WithProblems, line);
        use(line);
        start = ended ? lineFeed + 1 : file.size();
    }
}

std::vector<MonsterLine> readMonsterLines(std::string_view file) {
    std::vector<MonsterLine> lines;
    forEachMonsterLine(file, [&lines](const MonsterLine& line) { lines.push_back(line); });
    return lines;
}

}  // namespace mentry::datafile
