/*
 * Judges the terminal by the environment variables TERM and XTERM_VERSION alone, read afresh on
 * each call.
 */
#include "terminal/TerminalKind.h"

#include <cstdlib>
#include <string_view>

namespace mentry::terminal {

bool showsPlainText(const char* term) {
    // Must come first: a string_view cannot be built from null.
    if (term == nullptr) return true;
    const std::string_view name(term);
    return name.empty() || name == "dumb" || name == "unknown";
}

bool environmentShowsPlainText() {
    return showsPlainText(std::getenv("TERM"));
}

bool namesLinuxConsole(const char* term) {
    // Case-sensitive prefix match: "linux-m" passes, "xterm-linux" does not.
    return term != nullptr && std::string_view(term).starts_with("linux");
}

bool environmentIsLinuxConsole() {
    return namesLinuxConsole(std::getenv("TERM"));
}

bool environmentIsXterm() {
    const char* version = std::getenv("XTERM_VERSION");
    // Set but empty counts as unset.
    return version != nullptr && *version != '\0';
}

}  // namespace mentry::terminal
