#pragma once
// Who may use MONSTERS.DAT, carried from the old file to the new one that replaces it: the
// group, the mode, the access control list and the other extended attributes, and the owner
// where the user may give a file away (root alone). A user may hand a file of its own to any
// group it belongs to, so a file shared through its group stays shared after a removal.
#include <sys/stat.h>

#include <optional>
#include <string>

namespace mentry::datafile {

// Gives `to` what `from` (whose status is `old`) has. Nothing when all of it is kept; else which
// one cannot be, and why, in words to follow "MONSTERS.DAT: ".
std::optional<std::string> keepAttributes(int from, const struct stat& old, int to);

}  // namespace mentry::datafile
