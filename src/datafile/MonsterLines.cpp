#include "datafile/MonsterLines.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "charset/Cp437.h"
#include "datafile/LineFormat.h"
#include "keyboard/KeyNames.h"

namespace mentry::datafile {
namespace {

// One part more than a line has fields: the map character's comma may have to be joined back.
constexpr std::size_t kPartsKept = kMonsterFieldCount + 1;
using Parts = std::array<std::string_view, kPartsKept>;

// Which of the eight bytes of `word` are commas: the high bit of each such byte set, exactly
// (no carry runs from one byte into the next).
std::uint64_t commasIn(std::uint64_t word) {
    constexpr std::uint64_t kCommas =
        0x0101010101010101ULL * static_cast<unsigned char>(kFieldSeparator);
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t zeroWhereComma = word ^ kCommas;
    return ~(((zeroWhereComma & kLow7) + kLow7) | zeroWhereComma | kLow7);
}

// The parts between the commas, the first kPartsKept of them kept; how many there are. Every
// line of a large file is split at least twice, so eight bytes are looked at together.
std::size_t splitParts(std::string_view text, Parts& parts) {
    std::size_t count = 0;
    std::size_t start = 0;
    auto partEndsAt = [&](std::size_t comma) {
        if (count < kPartsKept) parts[count] = text.substr(start, comma - start);
        ++count;
        start = comma + 1;
    };
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= text.size(); i += 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, sizeof word);
            for (std::uint64_t commas = commasIn(word); commas != 0; commas &= commas - 1)
                partEndsAt(i + static_cast<std::size_t>(std::countr_zero(commas)) / 8);
        }
    }
    for (; i < text.size(); ++i) {
        if (text[i] == kFieldSeparator) partEndsAt(i);
    }
    if (count < kPartsKept) parts[count] = text.substr(start);
    return count + 1;
}

// The map character is the raw key code, so it may be the separator itself: the comma key, or
// Alt+Z, whose code is 0x00 and the scan code 0x2C, a comma.
std::size_t joinMapCharacter(Parts& parts, std::size_t count) {
    if (count <= kMapField + 1 || !parts[kMapField + 1].empty()) return count;
    const std::string_view map = parts[kMapField];
    const bool altZ = map == std::string_view("\0", 1);
    const bool commaKey = map.empty() && count == kMonsterFieldCount + 1;
    if (!altZ && !commaKey) return count;
    parts[kMapField] = {map.data(), map.size() + 1};  // the comma right after it
    for (std::size_t i = kMapField + 1; i + 1 < kPartsKept; ++i)
        parts[i] = parts[i + 1];
    return count - 1;
}

std::string quoted(std::string_view bytes) {
    return "'" + std::string(bytes) + "'";
}

// Valid UTF-8 with a character of more than one byte: what a UTF-8 editor or script leaves
// where the game expects code page 437, whose letters never form such a sequence by chance in a
// name (0x99 "Ö", 0x94 "ö" and 0x84 "ä" are continuation bytes).
bool looksLikeUtf8(std::string_view text) {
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
        problems.push_back("the " + std::string(field.name) +
                           " looks like UTF-8 text, the game reads code page 437");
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
        problems.push_back("the map character 0x00 " +
                           keyboard::hexByte(static_cast<std::uint8_t>(map[1])) +
                           " is the code of no key");
        return;
    }
    if (map.empty()) {
        problems.push_back("the map character is empty");
    } else {
        problems.push_back("the map character " + quoted(map) + " is " +
                           std::to_string(map.size()) + " bytes, not one key");
    }
}

void checkNumber(std::string_view number, const MonsterField& field,
                 std::vector<std::string>& problems) {
    if (isNumberField(number)) return;
    const std::string what(field.name);
    problems.push_back(number.empty() ? "the " + what + " is empty"
                                      : "the " + what + " " + quoted(number) + " is not a number");
}

void checkFields(const MonsterLine& line, std::vector<std::string>& problems) {
    if (line.parts != kMonsterFieldCount) {
        problems.push_back(std::to_string(line.parts) + (line.parts == 1 ? " field" : " fields") +
                           ", not " + std::to_string(kMonsterFieldCount));
    }
    const auto fields = line.fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const MonsterField& field = kMonsterRecordFields[i];
        switch (field.kind) {
            case MonsterFieldKind::Text:
                checkText(fields[i], field, problems);
                break;
            case MonsterFieldKind::KeyCode:
                checkMapCharacter(fields[i], problems);
                break;
            case MonsterFieldKind::Number:
                checkNumber(fields[i], field, problems);
                break;
        }
    }
}

std::string column(std::size_t index) {
    return "column " + std::to_string(index + 1);
}

// Each CR, and each end-of-file mark but the one at `mark`, in order; both are rare, so they are
// searched for rather than each byte looked at.
void checkControlBytes(std::string_view text, std::size_t mark,
                       std::vector<std::string>& problems) {
    std::size_t cr = text.find('\r');
    std::size_t eof = text.find(kEndOfTextMark);
    while (cr != std::string_view::npos || eof != std::string_view::npos) {
        if (cr < eof) {
            problems.push_back("a CR inside the line, " + column(cr));
            cr = text.find('\r', cr + 1);
            continue;
        }
        if (eof != mark)
            problems.push_back("an end-of-file mark (Ctrl+Z) inside the line, " + column(eof));
        eof = text.find(kEndOfTextMark, eof + 1);
    }
}

std::string markProblem(std::size_t index, std::size_t bytesAfter) {
    std::string problem = "an end-of-file mark (Ctrl+Z), " + column(index) +
                          ": the next monster added is written from here";
    if (bytesAfter > 0) {
        problem += ", and the " + std::to_string(bytesAfter) +
                   (bytesAfter == 1 ? " byte after it is cut" : " bytes after it are cut");
    }
    return problem;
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
    const std::size_t at = textEndIn(lastBytes);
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

void readMonsterLine(std::string_view text, bool ended, const FileEnd& end, LineCheck check,
                     MonsterLine& line) {
    line.problems.clear();
    const bool carriageReturn = !text.empty() && text.back() == '\r';
    const std::size_t markInLine = end.mark != std::string_view::npos && end.mark >= line.offset &&
                                           end.mark - line.offset < text.size()
                                       ? end.mark - line.offset
                                       : std::string_view::npos;
    if (carriageReturn) text.remove_suffix(1);
    const bool withProblems = check == LineCheck::WithProblems;
    if (withProblems && markInLine != std::string_view::npos)
        line.problems.push_back(markProblem(markInLine, end.size - end.mark - 1));
    line.shown = !(markInLine == 0 && text.size() == 1 && !ended);
    if (!line.shown) {  // the mark alone after the last line: nothing else to say
        line.parts = 0;
        return;
    }
    Parts parts;
    line.parts = joinMapCharacter(parts, splitParts(text, parts));
    for (std::size_t i = 0; i < kMonsterFieldCount; ++i)
        line.firstParts[i] = i < line.parts ? parts[i] : std::string_view();
    if (!withProblems) return;
    if (!ended) {
        line.problems.push_back("no CR LF at its end: the last line is unfinished");
    } else if (!carriageReturn) {
        line.problems.push_back("ends with LF alone, not CR LF");
    }
    checkControlBytes(text, markInLine, line.problems);
    checkFields(line, line.problems);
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
    const std::size_t window = std::min(file.size(), kTextEndWindow);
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
