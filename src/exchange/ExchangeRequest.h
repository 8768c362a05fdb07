#pragma once
// src/exchange/: MONSTERS.DAT to and from the files that spreadsheets and other tools read and
// write: `--export` as CSV or JSON Lines, `--import FILE` of a CSV. Stands on the data file's
// room for the line and its reading, on the dialogue's rooms below it for the checks of every
// answer (the number syntax, the character set), and on the listing for the rows it shows.
// What the command line asks of an export or an import.
#include <string>

namespace mentry::exchange {

enum class ExchangeFormat { Csv, JsonLines };

struct ExchangeRequest {
    ExchangeFormat format = ExchangeFormat::Csv;
    std::string file;     // the CSV to import; "-" for standard input
    bool dryRun = false;  // an import checks and shows its rows, and writes nothing
};

// What standard input is called among the names of files to import.
inline constexpr std::string_view kStandardInputName = "-";

}  // namespace mentry::exchange
