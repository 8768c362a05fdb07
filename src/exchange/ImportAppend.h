#pragma once
// Lines appended to MONSTERS.DAT through the dialogue's own channel: the file found and created
// by the same rules, the same end-of-file rules, the lock taken for the write, and every line in
// one write and one synchronisation, so that a process end at any moment leaves the file as it
// was or with all of them.
#include <string_view>

#include "runtime/ExitStatus.h"

namespace mentry::exchange {

// `lines`: whole lines, each with its line end. A failure is reported on standard error.
runtime::ExitStatus appendLines(std::string_view lines);

}  // namespace mentry::exchange
