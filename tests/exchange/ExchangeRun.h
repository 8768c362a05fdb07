#pragma once
// What the export and import tests share: the header row, and the program run in a directory.
#include <string>
#include <vector>

#include "support/PipeRun.h"
#include "support/TempDir.h"

namespace mentry::test {

inline const std::string kHeader =
    "name,inflected_name,map_character,colour,maximum_hit_points,minimum_hit_points,"
    "maximum_armour,minimum_armour,maximum_damage,minimum_damage,hit_accuracy";

inline PipeResult runIn(const TempDir& dir, std::vector<std::string> arguments,
                        std::string input = "", std::vector<std::string> env = {}) {
    arguments.insert(arguments.begin(), MENTRY_BINARY);
    return runWithPipes(std::move(arguments), std::move(input), dir.path(), std::move(env));
}

// A locale in Latin-1 built for the test; empty when the system cannot build one.
inline std::vector<std::string> latin1Locale(const TempDir& locales) {
    const std::string build =
        "localedef -i fi_FI -f ISO-8859-1 " + locales.path() + "/fi_FI.ISO-8859-1 >/dev/null 2>&1";
    if (std::system(build.c_str()) != 0) return {};
    return {"LOCPATH=" + locales.path(), "LANG=fi_FI.ISO-8859-1", "LC_ALL=fi_FI.ISO-8859-1"};
}

}  // namespace mentry::test
