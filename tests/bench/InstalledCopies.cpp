#include "bench/InstalledCopies.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <stdexcept>

namespace mentry::bench {
namespace {

// Each path that a figure runs from the build tree.
const std::string kBuilt[] = {
    MENTRY_BINARY,           MENTRY_PRINT_AND_READ,  MENTRY_DURABLE_APPEND, MENTRY_STARTUP_FLOOR,
    MENTRY_REDIRECTED_FLOOR, MENTRY_DURABLE_REPLACE, MENTRY_DURABLE_IMPORT, MENTRY_TWO_PASS_TABLE,
};

}  // namespace

void installContestants() {
    namespace fs = std::filesystem;
    fs::create_directories(MENTRY_INSTALLED_DIR);
    for (const std::string& built : kBuilt) {
        // A new file, not the old one written over: a copy that an earlier run left running
        // cannot refuse it, and no page of the old one stays in the cache.
        const fs::path copy = installed(built);
        fs::remove(copy);
        fs::copy_file(built, copy);
    }
}

std::string installed(const std::string& built) {
    if (std::find(std::begin(kBuilt), std::end(kBuilt), built) == std::end(kBuilt))
        throw std::invalid_argument(built + " is not a contestant that the build makes");
    return std::string(MENTRY_INSTALLED_DIR) + built.substr(built.rfind('/'));
}

}  // namespace mentry::bench
