/*
 * Finds the data file's entry through matchingHostEntry, keeping no result between calls.
 */
#include "datafile/DataFileName.h"

#include "files/HostDirectory.h"

namespace mentry::datafile {

std::string findDataFile() {
    return files::matchingHostEntry("", std::string(kDataFileName));
}

}  // namespace mentry::datafile
