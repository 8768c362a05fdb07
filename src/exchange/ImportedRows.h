#pragma once
// The rows of a CSV to import as monsters: the header's columns found by name, and each row's
// values checked by the rules the dialogue holds its answers to and made into the line the
// dialogue would write. Every fault is kept, with its row and column, not only the first.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "charset/AnswerCharset.h"
#include "datafile/MonsterRecord.h"
#include "exchange/Csv.h"

namespace mentry::exchange {

struct ImportedRow {
    std::size_t row = 0;  // its number in the CSV
    std::string line;     // the data-file line, its line end included
};

struct ImportedRows {
    std::vector<ImportedRow> rows;
    std::vector<CsvFault> faults;  // in the order of the text; a column of 0 is the whole row
};

// `csv`: the whole file's text, in the character set that `charset` reads.
ImportedRows importRows(std::string_view csv, const charset::AnswerCharset& charset);

}  // namespace mentry::exchange
