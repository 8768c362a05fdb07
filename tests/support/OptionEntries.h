#pragma once
// The program's options as its help and its manual page begin the entry of each: "-h, --help",
// "--list", "--remove NAME"; taken from the option table, so that a new option is looked for in
// both texts at once.
#include <string>
#include <vector>

#include "cli/Options.h"

namespace mentry::test {

inline std::vector<std::string> optionEntries() {
    std::vector<std::string> entries;
    for (const cli::OptionSpec& known : cli::kOptions) {
        std::string entry = known.letter != 0 ? std::string("-") + known.letter + ", " : "";
        entry += "--" + std::string(known.name);
        if (known.takesValue()) entry += " " + std::string(known.valueName);
        entries.push_back(entry);
    }
    return entries;
}

}  // namespace mentry::test
