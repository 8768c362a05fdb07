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
    for (const cli::OptionSpec& spec : cli::kOptions) {
        std::string entry = spec.letter != 0 ? std::string("-") + spec.letter + ", " : "";
        entry += "--" + std::string(spec.name);
        if (spec.takesValue()) entry += " " + std::string(spec.valueName);
        entries.push_back(entry);
    }
    return entries;
}

}  // namespace mentry::test
