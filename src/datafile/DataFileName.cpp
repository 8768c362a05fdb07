#include "datafile/DataFileName.h"

#include "files/HostDirectory.h"

namespace mentry::datafile {

std::string findDataFile() {
    return matchingHostEntry("", std::string(kDataFileName));
}

}  // namespace mentry::datafile
