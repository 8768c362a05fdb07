/*
 * Joins the same line table into the file a test writes and the file it expects after a removal,
 * so both change together when a line is edited.
 */
#include "removal/RemovalRun.h"

#include <algorithm>
#include <filesystem>

namespace mentry::test {

const std::vector<std::string> kLines = {
    "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n",
    "\x99rkki,\x94rkkiin,o,4,5,3,1,0,2,1,5\n",
    "Lohik\x84\x84rme,lohik\x84\x84rmeeseen,\x02,4,1x0,50,10,5,30,10,9\r\n",
    "Peikko,peikkoon,Q,3,20,12,3,1,6,2,7\r\n",
    "\x1A"
    "ko,peikkoon,P,2,20",
};

// A rename needs write permission on the directory, not the file, so the first place is refused
// for the file's mode alone.
const std::vector<UnchangeablePlace> kUnchangeablePlaces = {
    {0444, 0777, "Permission denied: the file may be read but not changed"},
    {0666, 0555,
     "the directory is read-only for this user (Permission denied): the file cannot be "
     "replaced there"},
};

std::string wholeFile() {
    std::string file;
    for (const std::string& line : kLines)
        file += line;
    return file;
}

std::string fileWithout(std::size_t number) {
    std::string file;
    for (std::size_t i = 0; i < kLines.size(); ++i) {
        // Number 2 skips kLines[1]; 0 or a number past the last line skips nothing and gives the
        // whole file.
        if (i + 1 != number) file += kLines[i];
    }
    return file;
}

PipeResult runIn(const TempDir& dir, std::vector<std::string> arguments,
                 std::vector<std::string> env) {
    arguments.insert(arguments.begin(), MENTRY_BINARY);
    return runWithPipes(arguments, "", dir.path(), env, 30000);
}

std::vector<std::string> entriesOf(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order, so tests can compare exact lists only after
    // sorting.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace mentry::test
