#pragma once
// The words standard error gives for the two refusals that every user of a file meets, so that
// the dialogue, the listing and the removal say them alike; each is translated where it is said.
#include "runtime/Translation.h"

namespace mentry::files {

// Another program held the file's lock past the bound.
inline constexpr const char* kLockedByAnotherProgram = runtime::N_("locked by another program");
// Neither a disk file nor a pipe: a terminal or a device that swallows or invents bytes.
inline constexpr const char* kNotARegularFile = runtime::N_("not a regular file");

}  // namespace mentry::files
