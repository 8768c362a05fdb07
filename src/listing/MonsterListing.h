#pragma once
// src/listing/: `--list`, MONSTERS.DAT's lines (read and checked by datafile/) shown as a table
// by the monster record's layout, through the host's glyphs, key names and colours. The pieces
// for other commands: MonsterTable (given lines as table rows) and styleForStandardOutput.
// `monster-entry --list`: MONSTERS.DAT as a table on standard output, every line that is not a
// monster line reported on standard error as "FILE:LINE: what is wrong".
#include <string>

#include "listing/MonsterTable.h"
#include "runtime/ExitStatus.h"

namespace mentry::listing {

// How a table is shown on standard output: in the locale's character set; on a terminal in its
// width and, unless it is a plain-text terminal, with the map characters in colour.
TableStyle styleForStandardOutput();

class MonsterListing {
  public:
    // Completed when every line is well formed, Failed when one is not, the file cannot be read,
    // the table cannot be written or memory runs out.
    // `file` given: that file instead of MONSTERS.DAT.
    static runtime::ExitStatus listMonsters(const std::string* file = nullptr);
};

}  // namespace mentry::listing
