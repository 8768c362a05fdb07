/*
 * Turns the raw bytes of a monster file into numbered lines with fields and a list of problems
 * worded for a reader. readMonsterLines drives it: it locates one end-of-file mark for the whole
 * file, then cuts the bytes at each LF, drops a final CR and hands the rest to the helpers.
 * Splitting comes first, then the repair of a map character that is itself a comma, then the field
 * checks, since each step relies on the positions the one before leaves. Malformed input stops
 * nothing: the helpers append to the line's problems and reading goes on.
 */
#include "listing/MonsterLines.h"

#include <cstdint>
#include <cstdlib>

#include "keyboard/KeyNames.h"

namespace mentry {

// Indexed by field position: checkFields looks up the name with the same index as the field, so
// the order must agree with kMapField and kColourField.
const std::array<std::string_view, kMonsterFields> kMonsterFieldNames = {
    "name",           "inflected name",     "map character",
    "colour",         "maximum hit points", "minimum hit points",
    "maximum armour", "minimum armour",     "maximum damage",
    "minimum damage", "hit accuracy",
};

namespace {

constexpr char kEndOfFileMark = 0x1A;
// The next added monster is written from the first end-of-file mark among the last 128 bytes.
constexpr std::size_t kMarkWindow = 128;

// Empty pieces are kept, so positions stay true: "a,,b" gives three fields, a final comma adds an
// empty one, and empty text gives one empty field.
std::vector<std::string> splitFields(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // With no comma left, the count is far larger than the text and substr stops at its end,
        // which yields the last field.
        parts.emplace_back(text.substr(start, comma - start));
        if (comma == std::string_view::npos) return parts;
        start = comma + 1;
    }
}

// The map character is the raw key code, so it may be the separator itself: the comma key, or
// Alt+Z, whose code is 0x00 and the scan code 0x2C, a comma.
void joinMapCharacter(std::vector<std::string>& parts) {
    // A comma stored as the character leaves an empty piece right behind the map field; without
    // one there is nothing to join.
    if (parts.size() <= kMapField + 1 || !parts[kMapField + 1].empty()) return;
    const std::string& map = parts[kMapField];
    const bool altZ = map == std::string(1, '\0');
    // The count tells a comma key from two empty fields: "a,b,,,4" and seven more fields split
    // into 12 pieces, one too many, while 11 pieces with an empty map and colour stay as they are.
    const bool commaKey = map.empty() && parts.size() == kMonsterFields + 1;
    if (!altZ && !commaKey) return;
    parts[kMapField] += ',';
    parts.erase(parts.begin() + kMapField + 1);
}

std::string quoted(std::string_view bytes) {
    return "'" + std::string(bytes) + "'";
}

std::string hexByte(std::uint8_t byte) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 0x0F];
}

void checkMapCharacter(const std::string& map, std::vector<std::string>& problems) {
    if (map.size() == 1) return;
    if (map.size() == 2 && map[0] == '\0') {
        const auto scanCode = static_cast<std::uint8_t>(map[1]);
        if (!host::extendedKeyName(scanCode))
            problems.push_back("the map character 0x00 " + hexByte(scanCode) +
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

void checkFields(const std::vector<std::string>& fields, std::vector<std::string>& problems) {
    if (fields.size() != kMonsterFields) {
        problems.push_back(std::to_string(fields.size()) +
                           (fields.size() == 1 ? " field" : " fields") + ", not 11");
    }
    // The caller has already joined the map character, so a valid comma key arrives here as one
    // byte.
    if (fields.size() > kMapField) checkMapCharacter(fields[kMapField], problems);
    // Starts at the colour because the fields before it are not numbers, and stops at the
    // eleventh, as surplus fields have no name to report.
    for (std::size_t i = kColourField; i < fields.size() && i < kMonsterFields; ++i) {
        if (numberFieldValue(fields[i])) continue;
        const std::string what(kMonsterFieldNames[i]);
        problems.push_back(fields[i].empty()
                               ? "the " + what + " is empty"
                               : "the " + what + " " + quoted(fields[i]) + " is not a number");
    }
}

std::string column(std::size_t index) {
    return "column " + std::to_string(index + 1);
}

// `mark` is the offset in this line of the mark that markProblem describes, or npos; skipping it
// keeps it from being listed twice. The text comes without its final CR, so a CR found here is a
// stray one.
void checkControlBytes(std::string_view text, std::size_t mark,
                       std::vector<std::string>& problems) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') problems.push_back("a CR inside the line, " + column(i));
        if (text[i] == kEndOfFileMark && i != mark)
            problems.push_back("an end-of-file mark (Ctrl+Z) inside the line, " + column(i));
    }
}

std::string markProblem(std::size_t index, std::size_t bytesAfter) {
    std::string problem = "an end-of-file mark (Ctrl+Z), " + column(index) +
                          ": the next monster added is written from here";
    if (bytesAfter > 0) {
        problem += ", over the " + std::to_string(bytesAfter) +
                   (bytesAfter == 1 ? " byte" : " bytes") + " after it";
    }
    return problem;
}

}  // namespace

std::optional<double> numberFieldValue(std::string_view field) {
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t start = i;
        while (i < field.size() && field[i] >= '0' && field[i] <= '9')
            ++i;
        return i - start;
    };
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) ++i;
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
    // a lone sign do not.
    std::size_t mantissa = digits();
    if (i < field.size() && field[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return std::nullopt;
    const std::size_t exponentAt = i;
    if (i < field.size() &&
        (field[i] == 'E' || field[i] == 'e' || field[i] == 'D' || field[i] == 'd')) {
        ++i;
        if (i < field.size() && (field[i] == '-' || field[i] == '+')) ++i;
        if (digits() == 0) return std::nullopt;
    }
    if (i != field.size()) return std::nullopt;
    std::string text(field);
    // strtod knows no D exponent, so the letter is rewritten: "1.5D+2" is read as "1.5E+2", 150.
    // Without an exponent, exponentAt is the text's length and nothing changes.
    if (exponentAt < text.size()) text[exponentAt] = 'E';
    return std::strtod(text.c_str(), nullptr);
}

std::vector<MonsterLine> readMonsterLines(std::string_view file) {
    // In a file of 300 bytes the search starts at offset 172; a mark before that is left to
    // checkControlBytes. A file of 128 bytes or fewer is searched whole.
    const std::size_t windowStart = file.size() > kMarkWindow ? file.size() - kMarkWindow : 0;
    const std::size_t mark = file.find(kEndOfFileMark, windowStart);
    std::vector<MonsterLine> lines;
    std::size_t start = 0;
    // Stopping at the file's size means a final LF opens no extra empty line, and an empty file
    // gives no lines.
    for (std::size_t number = 1; start < file.size(); ++number) {
        const std::size_t lineFeed = file.find('\n', start);
        const bool ended = lineFeed != std::string_view::npos;
        std::string_view text =
            file.substr(start, ended ? lineFeed - start : std::string_view::npos);
        const std::size_t markInLine =
            mark != std::string_view::npos && mark >= start && mark - start < text.size()
                ? mark - start
                : std::string_view::npos;
        MonsterLine line;
        line.number = number;
        const bool carriageReturn = !text.empty() && text.back() == '\r';
        if (carriageReturn) text.remove_suffix(1);
        if (markInLine != std::string_view::npos)
            line.problems.push_back(markProblem(markInLine, file.size() - mark - 1));
        // Such a line keeps its number and its mark problem but gets no fields, so a missing line
        // end or a wrong field count is not reported as well.
        if (markInLine == 0 && text.size() == 1 && !ended) {
            line.shown = false;  // the mark alone after the last line: nothing else to say
        } else {
            if (!ended) {
                line.problems.push_back("no CR LF at its end: the last line is unfinished");
            } else if (!carriageReturn) {
                line.problems.push_back("ends with LF alone, not CR LF");
            }
            checkControlBytes(text, markInLine, line.problems);
            line.fields = splitFields(text);
            joinMapCharacter(line.fields);
            checkFields(line.fields, line.problems);
            // Cut only after checkFields, which needs the full count for its message; callers can
            // then rely on at most eleven fields.
            if (line.fields.size() > kMonsterFields) line.fields.resize(kMonsterFields);
        }
        lines.push_back(std::move(line));
        start = ended ? lineFeed + 1 : file.size();
    }
    return lines;
}

}  // namespace mentry
