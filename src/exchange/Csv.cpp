#include "exchange/Csv.h"
#include "runtime/Translation.h"

#include <algorithm>
#include <array>

namespace mentry::exchange {

using runtime::_;

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The bytes that put a field in double quotes, looked up rather than searched for: a field is
// a few bytes, and every field of an export is asked.
constexpr std::array<bool, 256> kQuotedBytes = [] {
    std::array<bool, 256> quoted{};
    for (const char c : kCsvQuotedBytes)
        quoted[static_cast<unsigned char>(c)] = true;
    return quoted;
}();

bool needsQuotes(std::string_view field) {
    for (const char c : field)
        if (kQuotedBytes[static_cast<unsigned char>(c)]) return true;
    return blankAtAnEnd(field);
}

// One pass over the text, a field at a time.
class CsvReader {
  public:
    explicit CsvReader(std::string_view text) : text_(text) {}

    CsvText read() {
        if (text_.starts_with(kUtf8ByteOrderMark)) at_ = kUtf8ByteOrderMark.size();
        while (at_ < text_.size())
            readRow();
        return std::move(result_);
    }

  private:
    void readRow() {
        CsvRow row;
        row.number = ++rowNumber_;
        for (;;) {
            const bool more = readField(row);
            if (!more) break;
        }
        result_.rows.push_back(std::move(row));
    }

    // One field into `row`; true when a separator follows it, false at the row's end.
    bool readField(CsvRow& row) {
        std::string field;
        const std::size_t column = row.fields.size() + 1;
        if (at_ < text_.size() && text_[at_] == kCsvQuote) {
            readQuoted(field, column);
        } else {
            const std::size_t end = std::min(text_.find_first_of(",\r\n", at_), text_.size());
            field.assign(text_.substr(at_, end - at_));
            if (field.find(kCsvQuote) != std::string::npos)
                fault(column, _("a double quote inside a field that does not begin with one"));
            at_ = end;
        }
        row.fields.push_back(std::move(field));
        return endOfField(column);
    }

    // A line end inside the quotes is part of the field: rows are counted as a spreadsheet
    // shows them, not as the text's lines.
    void readQuoted(std::string& field, std::size_t column) {
        const std::size_t startRow = rowNumber_;
        ++at_;
        for (;;) {
            const std::size_t quote = text_.find(kCsvQuote, at_);
            if (quote == std::string_view::npos) {
                result_.faults.push_back({startRow, column, _("the quoted field is never closed")});
                field.append(text_.substr(at_));
                at_ = text_.size();
                return;
            }
            field.append(text_.substr(at_, quote - at_));
            at_ = quote + 1;
            if (at_ < text_.size() && text_[at_] == kCsvQuote) {
                field += kCsvQuote;
                ++at_;
                continue;
            }
            return;
        }
    }

    bool endOfField(std::size_t column) {
        if (at_ >= text_.size()) return false;
        const char next = text_[at_];
        if (next == kCsvSeparator) {
            ++at_;
            return true;
        }
        if (next == '\n') {
            ++at_;
            return false;
        }
        if (next == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') {
            at_ += 2;
            return false;
        }
        if (next == '\r') {
            ++at_;
            return false;
        }
        fault(column, _("text after the closing double quote"));
        const std::size_t end = std::min(text_.find_first_of(",\r\n", at_), text_.size());
        at_ = end;
        return endOfField(column);
    }

    void fault(std::size_t column, std::string reason) {
        result_.faults.push_back({rowNumber_, column, std::move(reason)});
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t rowNumber_ = 0;
    CsvText result_;
};

}  // namespace

void appendCsvField(std::string& out, std::string_view field) {
    if (!needsQuotes(field)) {
        out += field;
        return;
    }
    out += kCsvQuote;
    for (const char c : field) {
        if (c == kCsvQuote) out += kCsvQuote;
        out += c;
    }
    out += kCsvQuote;
}

bool CsvRow::blank() const {
    return std::all_of(fields.begin(), fields.end(),
                       [](const std::string& field) { return field.empty(); });
}

CsvText readCsv(std::string_view text) {
    return CsvReader(text).read();
}

}  // namespace mentry::exchange
