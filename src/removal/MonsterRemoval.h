#pragma once
// src/removal/: `--remove NAME` and `--remove-line LINE`, one line taken out of MONSTERS.DAT
// without harm to any other byte of it; beside the listing, whose line numbers and rows it uses,
// and replacing the file under the lock of the files.
#include "removal/LineRequest.h"
#include "runtime/ExitStatus.h"

namespace mentry::removal {

class MonsterRemoval {
  public:
    // Completed when the line was removed (with --dry-run: found), Failed when nothing was
    // removed; the reason on standard error, the removed line as a --list row on standard output.
    static runtime::ExitStatus removeMonster(const LineRequest& request);
};

}  // namespace mentry::removal
