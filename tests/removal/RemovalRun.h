#pragma once
// What the removal tests share: a MONSTERS.DAT with every kind of line a hand or an old run can
// leave, and the program run on it through pipes.
#include <sys/types.h>

#include <string>
#include <vector>

#include "support/PipeRun.h"
#include "support/TempDir.h"

namespace mentry::test {

// Line 1 ends with CR LF, line 2 (Örkki, in code page 437) with LF alone, line 3 is malformed
// (Lohikäärme, hit points '1x0'), line 4 has the same name as line 1, and line 5 is what an
// end-of-file mark leaves: the 0x1A, the old bytes after it and no line end.
extern const std::vector<std::string> kLines;
std::string wholeFile();
// The file without line `number` (1-based).
std::string fileWithout(std::size_t number);

PipeResult runIn(const TempDir& dir, std::vector<std::string> arguments,
                 std::vector<std::string> env = {});

// A file or a directory that a user who is not root may not change (their modes), and the reason
// the replacement gives for it: what the removal and the edit refuse alike.
struct UnchangeablePlace {
    mode_t file, directory;
    std::string reason;
};
extern const std::vector<UnchangeablePlace> kUnchangeablePlaces;

// The names in the directory, sorted.
std::vector<std::string> entriesOf(const TempDir& dir);

}  // namespace mentry::test
