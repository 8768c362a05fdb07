#pragma once
// `monster-entry --export`: every monster line of MONSTERS.DAT on standard output, as CSV with a
// header row or as JSON Lines, in the locale's character set. A line that is not a monster line,
// or whose text the locale's character set cannot hold, is left out and reported on standard
// error as "FILE:LINE: what is wrong".
#include <string>

#include "exchange/ExchangeRequest.h"
#include "runtime/ExitStatus.h"

namespace mentry::exchange {

// Completed when every line went out, Failed when a line was left out, the file cannot be read
// or the output cannot be written.
// `name` given: that file instead of MONSTERS.DAT.
runtime::ExitStatus exportMonsters(ExchangeFormat format, const std::string* name = nullptr);

}  // namespace mentry::exchange
