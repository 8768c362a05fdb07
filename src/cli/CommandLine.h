#pragma once
// src/cli/: the command line, on top of the commands it starts. Read as GNU tools read theirs:
// -h/--help, -V/--version, --list [FILE], --remove NAME, --remove-line LINE, --edit NAME,
// --edit-line LINE, --export [FILE], --format FORMAT, --import FILE, -n/--dry-run, --names PREFIX
// and "--"; long
// options may be shortened as long as they stay unambiguous, and take their value as
// "--remove NAME" or "--remove=NAME". Help, version and usage errors are answered here, before
// anything else happens.
#include <optional>
#include <string>

#include "exchange/ExchangeRequest.h"
#include "removal/LineRequest.h"
#include "runtime/ExitStatus.h"

namespace mentry::cli {

enum class Action {
    Dialogue,
    List,
    Remove,
    Edit,
    Export,
    Import,
    Names,
    Help,
    Version,
    UsageError
};

struct CommandLine {
    Action action = Action::Dialogue;
    std::string complaint;             // for a usage error, e.g. "unrecognized option '--bogus'"
    removal::LineRequest lineRequest;  // the line of a removal or an edit
    exchange::ExchangeRequest exchange;
    std::string namesPrefix;          // for Names: the start that every listed name has
    std::optional<std::string> file;  // --list FILE, --export FILE: looked at, not MONSTERS.DAT
};

CommandLine readCommandLine(int argc, const char* const* argv);

// Writes the help or version text, or the usage error, and returns the exit status; nothing for
// the actions that run. Help or version text that cannot be written is an error.
std::optional<runtime::ExitStatus> answerCommandLine(const CommandLine& line);

}  // namespace mentry::cli
