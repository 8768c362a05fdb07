/*
 * Turns the text of a CSV into lines for the data file. importRows takes its rows from readCsv,
 * has readHeader map each field to a column, and gives every later row that is not blank to a
 * RowReader, which fills a record field by field. All steps add to one list of faults: a row that
 * adds one yields no line, while a fault in the header ends the work before the rows below it are
 * checked. Rows and faults can both come back filled, so a caller that wants all or nothing must
 * look at the faults first.
 */
#include "exchange/ImportedRows.h"

#include <algorithm>
#include <array>
#include <optional>

#include "datafile/MonsterLine.h"
#include "exchange/Columns.h"
#include "fieldinput/FieldInput.h"
#include "keyboard/KeyNames.h"
#include "lineeditor/EditBuffer.h"
#include "runtime/Messages.h"
#include "runtime/Translation.h"

namespace mentry::exchange {

using runtime::_;
using runtime::fill;

using namespace datafile;
namespace {

// Also what fieldNamed gives for an unknown name. A header without faults has one column for each
// field, numbered from 0 to kMonsterFieldCount - 1, so none of its columns can equal this mark.
constexpr std::size_t kNoColumn = datafile::kMonsterFieldCount;

// Which CSV column holds each field; the faults of a header that cannot be used.
struct Header {
    std::array<std::size_t, kMonsterFieldCount> columnOf{};
    std::vector<CsvFault> faults;
};

// The field's index, by exact comparison: a name in other case or with a blank around it is not
// found, and the search then ends at kMonsterFieldCount.
std::size_t fieldNamed(std::string_view name) {
    const auto& names = columnNames();
    return std::size_t(std::find(names.begin(), names.end(), name) - names.begin());
}

// Goes on after a fault, so that one run names all that is wrong with the header. Columns count
// from 0 here and from 1 in a fault, hence the + 1; a column that is absent has no place and is
// reported with 0.
Header readHeader(const CsvRow& row) {
    Header header;
    header.columnOf.fill(kNoColumn);
    for (std::size_t column = 0; column < row.fields.size(); ++column) {
        const std::string& name = row.fields[column];
        const std::size_t field = fieldNamed(name);
        if (field == kMonsterFieldCount) {
            header.faults.push_back(
                {row.number, column + 1, fill(_("'%s' is not a column of a monster"), {name})});
        } else if (header.columnOf[field] != kNoColumn) {
            // The first column of that name keeps the field.
            header.faults.push_back(
                {row.number, column + 1, fill(_("the column '%s' comes a second time"), {name})});
        } else {
            header.columnOf[field] = column;
        }
    }
    for (std::size_t field = 0; field < kMonsterFieldCount; ++field) {
        if (header.columnOf[field] == kNoColumn)
            header.faults.push_back(
                {row.number, 0, fill(_("the header has no column '%s'"), {columnNames()[field]})});
    }
    return header;
}

// One row's values checked field by field into a record.
class RowReader {
  public:
    RowReader(const CsvRow& row, const Header& header, const charset::AnswerCharset& charset,
              std::vector<CsvFault>& faults)
        : row_(row), header_(header), charset_(charset), faults_(faults) {}

    // A record only if this row added no fault, told by the length of the shared list before and
    // after. Every field is tried even after one fails, in the order of the record and not of the
    // columns.
    std::optional<MonsterRecord> read() {
        MonsterRecord record;
        const std::size_t before = faults_.size();
        for (std::size_t field = 0; field < kMonsterFieldCount; ++field) {
            const std::size_t column = header_.columnOf[field];
            // With three fields in the row, a field expected at index 3 is reported at column 4,
            // the first one absent. Several absent fields share that column and differ by the name
            // in the reason.
            if (column >= row_.fields.size()) {
                fault(row_.fields.size() + 1, field, _("the row ends before this column"));
                continue;
            }
            readField(field, column, record);
        }
        // The header has exactly kMonsterFieldCount columns by now, so this is its width too. Only
        // the first surplus column is reported, however many follow.
        if (row_.fields.size() > kMonsterFieldCount)
            faults_.push_back({row_.number, kMonsterFieldCount + 1,
                               _("the row has more fields than the header has columns")});
        if (faults_.size() != before) return std::nullopt;
        return record;
    }

  private:
    // `column` counts from 1 here, while `field` is an index from 0.
    void fault(std::size_t column, std::size_t field, const std::string& reason) {
        faults_.push_back({row_.number, column, columnNames()[field] + ": " + reason});
    }

    // The value in code page 437, read as redirected answers are; nothing for a character that
    // code page 437 lacks.
    std::optional<std::string> inCp437(std::size_t column, std::size_t field) {
        std::string_view text = row_.fields[column];
        std::string bytes;
        // Each step takes step.length bytes off the text and adds one byte, so the limit below
        // counts bytes of code page 437: a letter of two bytes in UTF-8 counts once.
        while (!text.empty()) {
            const charset::AnswerStep step = charset_.read(text, false);
            if (step.kind == charset::AnswerStep::Kind::NoCp437Form) {
                fault(column + 1, field,
                      fill(_("'%s' has no form in code page 437"), {text.substr(0, step.length)}));
                return std::nullopt;
            }
            bytes += static_cast<char>(step.byte);
            text.remove_prefix(step.length);
        }
        if (bytes.size() > lineeditor::EditBuffer::kMaxLength) {
            fault(column + 1, field,
                  fill(_("longer than %s bytes, which no answer holds"),
                       {std::to_string(lineeditor::EditBuffer::kMaxLength)}));
            return std::nullopt;
        }
        return bytes;
    }

    void readField(std::size_t field, std::size_t column, MonsterRecord& record) {
        // `text` and `number` of the description point to members of MonsterRecord; `kind` says
        // which of them applies.
        const MonsterField& description = kMonsterRecordFields[field];
        const std::optional<std::string> bytes = inCp437(column, field);
        if (!bytes) return;
        switch (description.kind) {
            case MonsterFieldKind::Text:
                if (!textFitsTheLine(*bytes)) {
                    // A value with both a comma and a line end is reported for the comma alone.
                    fault(column + 1, field,
                          bytes->find(kFieldSeparator) != std::string::npos
                              ? _("a comma would split the monster's line")
                              : _("a line end or Ctrl+Z (0x1A) would cut the monster's line"));
                    return;
                }
                record.*description.text = *bytes;
                return;
            case MonsterFieldKind::KeyCode:
                readKey(field, column, *bytes, record.*description.text);
                return;
            case MonsterFieldKind::Number:
                readNumber(field, column, *bytes, record.*description.number);
                return;
        }
    }

    // The length is taken after conversion, so a character of several bytes in UTF-8 still counts
    // as one. A key name is looked up in the text as the CSV has it.
    void readKey(std::size_t field, std::size_t column, const std::string& bytes,
                 std::string& key) {
        if (bytes.size() == 1) {
            key = bytes;
        } else if (const auto scanCode = keyboard::scanCodeOfName(row_.fields[column])) {
            // An extended key is two bytes, a zero and then the scan code, the form RowExporter
            // turns back into a name. The zero needs the counted constructor, as a "\0" literal
            // would give an empty string.
            key = std::string(1, '\0') + static_cast<char>(*scanCode);
        } else {
            fault(column + 1, field,
                  fill(_("'%s' is neither one character nor a key name such as F1"),
                       {row_.fields[column]}));
            return;
        }
        // The key is already in the record here, which does no harm: the fault makes read() drop
        // the whole record.
        if (keyBreaksTheLine(key))
            fault(column + 1, field,
                  fill(_("'%s' would break the monster's line"), {row_.fields[column]}));
    }

    void readNumber(std::size_t field, std::size_t column, const std::string& bytes,
                    float& number) {
        // The whole value is put as the answer to a question with one Single field, so an accepted
        // answer has its float at the front of `values`.
        const fieldinput::FieldsResult answer = fieldinput::splitFields(
            bytes, fieldinput::oneFieldQuestion(numtext::FieldKind::Single));
        if (!answer.accepted) {
            const std::string why =
                answer.conversionError ? std::string(runtime::errorMessage(*answer.conversionError))
                                       : std::string(_("not a number"));
            fault(column + 1, field, fill(_("'%s': %s"), {row_.fields[column], why}));
            return;
        }
        number = std::get<float>(answer.values.front());
        // Both bounds are themselves refused, and only the ranged fields are held to them.
        if (isRangedField(field) && !inAnswerRange(number))
            fault(column + 1, field,
                  fill(_("'%s' is not greater than %s and less than %s"),
                       {row_.fields[column], numberField(kLowerBound), numberField(kUpperBound)}));
    }

    // References only: a reader must not outlive the row, the header or the list of faults.
    // importRows makes a new one for each row and drops it at once.
    const CsvRow& row_;
    const Header& header_;
    const charset::AnswerCharset& charset_;
    std::vector<CsvFault>& faults_;
};

}  // namespace

ImportedRows importRows(std::string_view csv, const charset::AnswerCharset& charset) {
    ImportedRows imported;
    CsvText text = readCsv(csv);
    imported.faults = std::move(text.faults);
    const auto firstRow = std::find_if(text.rows.begin(), text.rows.end(),
                                       [](const CsvRow& row) { return !row.blank(); });
    // Reached by an empty text as well as by one of blank rows alone; either is reported at row 1.
    if (firstRow == text.rows.end()) {
        imported.faults.push_back({1, 0, _("no header row")});
        return imported;
    }
    // A header that is no CSV names no columns to check the rows by.
    const std::size_t headerRow = firstRow->number;
    // Only a fault in the header's own row stops here. With one further down, the remaining rows
    // are still checked, so that their faults are reported in the same run.
    if (std::any_of(imported.faults.begin(), imported.faults.end(),
                    [headerRow](const CsvFault& fault) { return fault.row == headerRow; }))
        return imported;
    const Header header = readHeader(*firstRow);
    imported.faults.insert(imported.faults.end(), header.faults.begin(), header.faults.end());
    if (!header.faults.empty()) return imported;
    for (auto row = std::next(firstRow); row != text.rows.end(); ++row) {
        if (row->blank()) continue;  // a spreadsheet's empty row, or the file's last line end
        // The row keeps its number from the CSV, blank rows counted: with the header in row 1 and
        // row 2 blank, the first monster is row 3.
        if (auto record = RowReader(*row, header, charset, imported.faults).read())
            imported.rows.push_back({row->number, monsterLineText(fieldTexts(*record)) +
                                                      std::string(runtime::kLineEnd)});
    }
    // The faults of readCsv came first in the list, before those of the values: one in row 5
    // stands ahead of a bad number in row 2 until this sort. Being stable, it leaves the faults
    // within a row in the order they were found.
    std::stable_sort(imported.faults.begin(), imported.faults.end(),
                     [](const CsvFault& a, const CsvFault& b) { return a.row < b.row; });
    return imported;
}

}  // namespace mentry::exchange
