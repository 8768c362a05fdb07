#pragma once
// The command line, read as GNU tools read theirs: -h/--help, -V/--version, --list,
// --remove NAME, --remove-line LINE, -n/--dry-run and "--"; long options may be shortened as long
// as they stay unambiguous, and take their value as "--remove NAME" or "--remove=NAME". Help,
// version and usage errors are answered here, before anything else happens.
#include <cstddef>
#include <optional>
#include <string>

#include "runtime/ExitStatus.h"

namespace mentry {

enum class Action { Dialogue, List, Remove, Help, Version, UsageError };

// Which line a removal takes out: the one named `name` (the bytes as given, in the locale's
// character set), or line `line` as --list numbers it.
struct RemovalRequest {
    std::optional<std::string> name;
    std::size_t line = 0;  // 0: by name
    bool dryRun = false;
};

struct CommandLine {
    Action action = Action::Dialogue;
    std::string complaint;  // for a usage error, e.g. "unrecognized option '--bogus'"
    RemovalRequest removal;
};

CommandLine readCommandLine(int argc, const char* const* argv);

// Writes the help or version text, or the usage error, and returns the exit status; nothing for
// the actions that run. Help or version text that cannot be written is an error.
std::optional<ExitStatus> answerCommandLine(const CommandLine& line);

}  // namespace mentry
