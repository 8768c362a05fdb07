#pragma once
// CSV as RFC 4180 has it: rows of comma-separated fields, a field in double quotes when it holds
// a comma, a double quote (doubled inside) or a line end. Written with CR LF after every row, as
// the RFC and the data file both end their lines; read with CR LF or LF alone, as spreadsheets
// save on either system.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mentry::exchange {

inline constexpr std::string_view kCsvRowEnd = "\r\n";
inline constexpr char kCsvSeparator = ',';
inline constexpr char kCsvQuote = '"';
// The bytes that put the field holding one in double quotes, wherever they stand in it.
inline constexpr std::array<char, 4> kCsvQuotedBytes = {kCsvSeparator, kCsvQuote, '\r', '\n'};

// `field` as one CSV field, after the separator the caller has written.
void appendCsvField(std::string& out, std::string_view field);
// The rest of what puts a field in double quotes: a blank at its start or its end, which stays
// visibly part of the text, and which no reader then trims.
inline bool blankAtAnEnd(std::string_view field) {
    return !field.empty() && (field.front() == ' ' || field.back() == ' ');
}

struct CsvRow {
    std::size_t number = 0;  // as a spreadsheet numbers it: the first row is 1
    std::vector<std::string> fields;
    bool blank() const;  // no field holds anything: an empty line, or only separators
};

// Where the text stops being CSV: a row and a column as a spreadsheet numbers them.
struct CsvFault {
    std::size_t row = 0;
    std::size_t column = 0;
    std::string reason;
};

struct CsvText {
    std::vector<CsvRow> rows;
    std::vector<CsvFault> faults;
};

// Every row of `text` (a byte order mark at its start is passed over). A last row that ends
// with its line end is not followed by an empty one.
CsvText readCsv(std::string_view text);

}  // namespace mentry::exchange
