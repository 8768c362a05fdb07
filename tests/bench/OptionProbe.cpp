#include "bench/OptionProbe.h"

#include <cctype>

#include "bench/InstalledCopies.h"
#include "bench/ProcessRun.h"

namespace mentry::bench {
namespace {

// A letter, a digit or a dash would make the option a longer one ("--edit-line").
bool endsOption(char next) {
    return std::isalnum(static_cast<unsigned char>(next)) == 0 && next != '-';
}

}  // namespace

bool programKnows(const std::string& option) {
    static const std::string help =
        runRedirected({installed(MENTRY_BINARY), "--help"}, "/dev/null", ".").out;
    for (std::size_t at = help.find(option); at != std::string::npos;
         at = help.find(option, at + 1)) {
        const std::size_t after = at + option.size();
        if (after == help.size() || endsOption(help[after])) return true;
    }
    return false;
}

std::string notBuiltYet(const std::string& option) {
    return "not built yet: monster-entry --help has no " + option;
}

}  // namespace mentry::bench
