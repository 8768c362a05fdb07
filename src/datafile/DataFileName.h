#pragma once
// The data file's name, and the entry of the current directory that holds it: the name itself,
// or the one entry that differs from it in letter case only, by the rule the dialogue opens it.
#include <string>
#include <string_view>

namespace mentry::datafile {

inline constexpr std::string_view kDataFileName = "MONSTERS.DAT";

// The entry's own name, e.g. monsters.dat; the name itself when no entry has it.
std::string findDataFile();

}  // namespace mentry::datafile
