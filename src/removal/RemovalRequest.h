#pragma once
// What a removal is asked to take out, as the command line gives it.
#include <cstddef>
#include <optional>
#include <string>

namespace mentry {

// Which line a removal takes out: the one named `name` (the bytes as given, in the locale's
// character set), or line `line` as --list numbers it.
struct RemovalRequest {
    std::optional<std::string> name;
    std::size_t line = 0;  // 0: by name
    bool dryRun = false;
};

}  // namespace mentry
