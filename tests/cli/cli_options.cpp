// The option table as the words a shell offers for an option, one a line and in the table's
// order: an option's letter before its long name, the end of the options last.
#include <cstdio>
#include <string>

#include "cli/Options.h"

int main() {
    using namespace mentry::cli;
    std::string words;
    for (const OptionSpec& known : kOptions) {
        if (known.letter != 0) words += std::string("-") + known.letter + "\n";
        words += "--" + std::string(known.name) + "\n";
    }
    words += std::string(kEndOfOptions) + "\n";
    return std::fputs(words.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
}
