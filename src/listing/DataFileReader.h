#pragma once
// MONSTERS.DAT read for looking only: the entry of the current directory that the dialogue would
// append to, opened read-only under a shared lock, so that a line being written by a run is
// either wholly there or not yet; the file is never created or changed.
#include <string>
#include <variant>

namespace mentry {

struct DataFileContents {
    std::string name;   // the directory entry's own name, e.g. monsters.dat
    std::string bytes;  // the whole file
};

struct DataFileFailure {
    std::string name;
    std::string reason;  // e.g. "No such file or directory"
};

std::variant<DataFileContents, DataFileFailure> readDataFile();

}  // namespace mentry
