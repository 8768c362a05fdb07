#pragma once
// `monster-entry --names PREFIX`, for the shells' completions: the name of every line that
// --remove (and --edit, which finds its line the same way) can take by name, as NAME is typed in
// the locale's character set, those that begin with PREFIX, one a line on standard output. A name
// that cannot be typed in the locale (a glyph its character set lacks, a NUL byte) is left out:
// --remove could not be given it. Each name is the bytes that --remove turns back into the line's
// own, so a control byte is its glyph (ESC as ←) and never reaches the terminal as it is. Quiet:
// nothing on standard error.
#include <string_view>

#include "runtime/ExitStatus.h"

namespace mentry::removal {

// Completed when the file was read, Failed when it cannot be (a missing one too).
runtime::ExitStatus listRemovableNames(std::string_view prefix);

}  // namespace mentry::removal
