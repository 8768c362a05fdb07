#pragma once
// src/removal/: `--remove NAME` and `--remove-line LINE`, one line taken out of MONSTERS.DAT
// without harm to any other byte of it; beside the listing, whose line numbers and rows it uses,
// and replacing the file under the lock of the files.
#include "runtime/CommandLine.h"

namespace mentry {

class MonsterRemoval {
  public:
    // The exit code: 0 when the line was removed (with --dry-run: found), 1 when nothing was
    // removed; the reason on standard error, the removed line as a --list row on standard output.
    int removeMonster(const RemovalRequest& request);
};

}  // namespace mentry
