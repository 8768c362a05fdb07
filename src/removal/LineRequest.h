#pragma once
// The one line of MONSTERS.DAT that a removal takes out or an edit corrects, as the command line
// gives it.
#include <cstddef>
#include <optional>
#include <string>

namespace mentry::removal {

// The line named `name` (the bytes as given, in the locale's character set), or line `line` as
// --list numbers it; a dry run changes nothing.
struct LineRequest {
    std::optional<std::string> name;
    std::size_t line = 0;  // 0: by name
    bool dryRun = false;
};

}  // namespace mentry::removal
