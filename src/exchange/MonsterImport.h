#pragma once
// `monster-entry --import FILE`: the rows of a CSV appended to MONSTERS.DAT as monster lines, all
// of them or none. Each fault is reported on standard error as "FILE:ROW:COLUMN: what is wrong"
// (ROW:COLUMN as a spreadsheet numbers them; "FILE:ROW: ..." for a fault of a whole row) and
// nothing is written. With --dry-run the rows are shown as --list shows lines, and nothing is
// written either.
#include "exchange/ExchangeRequest.h"
#include "runtime/ExitStatus.h"

namespace mentry::exchange {

// Completed when every row was appended (with --dry-run: would be), Failed otherwise.
runtime::ExitStatus importMonsters(const ExchangeRequest& request);

}  // namespace mentry::exchange
