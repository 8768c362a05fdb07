#include "cli/CommandLine.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <variant>

#include "charset/GlyphTable.h"
#include "charset/ShownText.h"
#include "cli/Options.h"
#include "posix/WriteAll.h"
#include "runtime/Diagnostic.h"

#ifndef MENTRY_VERSION
#define MENTRY_VERSION "unknown"
#endif

namespace mentry::cli {
namespace {

constexpr std::string_view kHelp =
    "Usage: monster-entry [OPTION]\n"
    "  or:  monster-entry --remove NAME [--dry-run]\n"
    "  or:  monster-entry --remove-line LINE [--dry-run]\n"
    "Add one monster to MONSTERS.DAT in the current directory through a Finnish\n"
    "dialogue, list the monsters that the file holds, or remove one of them.\n"
    "\n"
    "  -h, --help              show this help and exit\n"
    "  -V, --version           show the version and the licence and exit\n"
    "      --list              show MONSTERS.DAT as a table and check every line;\n"
    "                          change nothing\n"
    "      --remove NAME       remove the monster whose name is NAME\n"
    "      --remove-line LINE  remove line LINE as --list numbers it, also a line\n"
    "                          that is not a monster line\n"
    "  -n, --dry-run           show the line that --remove or --remove-line would\n"
    "                          remove, and change nothing\n"
    "      --names PREFIX      list the names that --remove takes and that begin\n"
    "                          with PREFIX, one a line, for the shells' completions\n"
    "\n"
    "A removal shows the removed line as --list shows it and keeps the file as it\n"
    "was in MONSTERS.BAK; 'mv MONSTERS.BAK MONSTERS.DAT' undoes it.\n"
    "\n"
    "Answers can come from a file or a pipe: one answer per line, and the map\n"
    "character as the single byte after the second answer's line end:\n"
    "  printf 'Peikko\\npeikkoon\\nP2\\n20\\n12\\n3\\n1\\n6\\n2\\n7\\n' | monster-entry\n"
    "\n"
    "Exit status:\n"
    "  0    the monster's line was written; with --list, every line is well\n"
    "       formed; with --remove or --remove-line, the line was removed (with\n"
    "       --dry-run: found)\n"
    "  1    the run ended with an error report, or the answers ended before the\n"
    "       line was written, and nothing was written; with --list, a line is not\n"
    "       well formed or the file cannot be read; with --remove or\n"
    "       --remove-line, nothing was removed\n"
    "  2    the command line was not understood\n"
    "  130  the run was broken off with Ctrl+C or SIGINT; nothing was written\n"
    "\n"
    "Full documentation: man monster-entry\n";

constexpr std::string_view kVersionTail =
    "Copyright (C) 2026 The monster-entry developers.\n"
    "License MIT: <https://opensource.org/licenses/MIT>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// Set: the reading ends with this command line (help, version, a usage error).
using Answer = std::optional<CommandLine>;

CommandLine usageError(std::string complaint) {
    return {Action::UsageError, std::move(complaint), {}, {}};
}

// An argument as a complaint quotes it, with no control character let through to the terminal.
std::string quoted(std::string_view argument) {
    return "'" + charset::shownText(argument, charset::environmentCodeset()) + "'";
}

// A long option by its name or an unambiguous start of it.
std::variant<const OptionSpec*, CommandLine> findLongOption(std::string_view argument) {
    const std::string_view body = argument.substr(2);
    const std::string_view name = body.substr(0, body.find('='));
    const OptionSpec* found = nullptr;
    int matches = 0;
    for (const OptionSpec& spec : kOptions) {
        if (spec.name == name) return &spec;
        if (spec.name.starts_with(name)) {
            found = &spec;
            ++matches;
        }
    }
    if (matches == 0) return usageError("unrecognized option " + quoted(argument));
    if (matches > 1) return usageError("option " + quoted(argument) + " is ambiguous");
    return found;
}

const OptionSpec* findLetter(char letter) {
    for (const OptionSpec& spec : kOptions) {
        if (spec.letter != 0 && spec.letter == letter) return &spec;
    }
    return nullptr;
}

// The value given with the option itself, as in "--remove=NAME".
std::optional<std::string_view> attachedValue(std::string_view argument) {
    const std::size_t equals = argument.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return argument.substr(equals + 1);
}

// A line number as --list shows it: decimal digits, from 1.
std::optional<std::size_t> lineNumber(std::string_view text) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::size_t number = 0;
    for (const char digit : text) {
        if (digit < '0' || digit > '9') return std::nullopt;
        number = number * 10 + std::size_t(digit - '0');
    }
    if (number == 0) return std::nullopt;
    return number;
}

// What the options asked for, gathered before the actions are checked against each other.
struct Gathered {
    bool list = false;
    std::optional<std::string> names;
    int removals = 0;
    RemovalRequest removal;
    std::optional<std::string_view> operand;
};

Answer takeRemoveLine(std::string_view value, Gathered& gathered) {
    ++gathered.removals;
    if (const auto number = lineNumber(value)) {
        gathered.removal.line = *number;
        gathered.removal.name.reset();
        return std::nullopt;
    }
    return usageError("invalid line number " + quoted(value));
}

// Takes one option into `gathered`; help, version and errors act at once.
Answer take(Option option, std::optional<std::string_view> value, Gathered& gathered) {
    switch (option) {
        case Option::Help:
            return CommandLine{Action::Help, {}, {}, {}};
        case Option::Version:
            return CommandLine{Action::Version, {}, {}, {}};
        case Option::List:
            gathered.list = true;
            return std::nullopt;
        case Option::DryRun:
            gathered.removal.dryRun = true;
            return std::nullopt;
        case Option::Remove:
            ++gathered.removals;
            gathered.removal.name = std::string(*value);
            gathered.removal.line = 0;
            return std::nullopt;
        case Option::RemoveLine:
            return takeRemoveLine(*value, gathered);
        case Option::Names:
            gathered.names = std::string(*value);
            return std::nullopt;
    }
    return std::nullopt;
}

CommandLine settle(const Gathered& gathered) {
    if (gathered.operand) return usageError("extra operand " + quoted(*gathered.operand));
    if (gathered.names) {
        if (gathered.list || gathered.removals > 0 || gathered.removal.dryRun)
            return usageError("--names goes with no other option");
        return {Action::Names, {}, {}, *gathered.names};
    }
    if (gathered.removals > 1) return usageError("only one line is removed at a time");
    if (gathered.removals == 1 && gathered.list)
        return usageError("--list and a removal cannot be asked for together");
    if (gathered.removals == 1) return {Action::Remove, {}, gathered.removal, {}};
    if (gathered.removal.dryRun) return usageError("--dry-run goes with --remove or --remove-line");
    return {gathered.list ? Action::List : Action::Dialogue, {}, {}, {}};
}

// One pass over the arguments after the program's name.
class ArgumentReader {
  public:
    ArgumentReader(int argc, const char* const* argv) : argc_(argc), argv_(argv) {}

    CommandLine read() {
        for (next_ = 1; next_ < argc_; ++next_) {
            if (Answer answer = readArgument(argv_[next_])) return *answer;
        }
        return settle(gathered_);
    }

  private:
    Answer readArgument(std::string_view argument) {
        const bool option = !optionsEnded_ && argument.size() > 1 && argument[0] == '-';
        if (!option) {
            if (!gathered_.operand) gathered_.operand = argument;
            return std::nullopt;
        }
        if (argument == kEndOfOptions) {
            optionsEnded_ = true;
            return std::nullopt;
        }
        if (argument.starts_with("--")) return readLongOption(argument);
        return readLetters(argument.substr(1));
    }

    // "--name", "--name=VALUE" or "--name VALUE", the name perhaps shortened.
    Answer readLongOption(std::string_view argument) {
        const auto found = findLongOption(argument);
        if (const auto* refusal = std::get_if<CommandLine>(&found)) return *refusal;
        const OptionSpec& spec = *std::get<const OptionSpec*>(found);
        const std::string shown = "--" + std::string(spec.name);
        std::optional<std::string_view> value = attachedValue(argument);
        if (!spec.takesValue() && value)
            return usageError("option '" + shown + "' doesn't allow an argument");
        if (spec.takesValue() && !value) {
            if (next_ + 1 == argc_)
                return usageError("option '" + shown + "' requires an argument");
            value = argv_[++next_];
        }
        return take(spec.option, value, gathered_);
    }

    // "-h", or several letters together as in "-hV".
    Answer readLetters(std::string_view letters) {
        for (const char letter : letters) {
            const OptionSpec* spec = findLetter(letter);
            if (spec == nullptr) return usageError("invalid option -- " + quoted({&letter, 1}));
            if (Answer answer = take(spec->option, std::nullopt, gathered_)) return answer;
        }
        return std::nullopt;
    }

    int argc_;
    const char* const* argv_;
    int next_ = 1;
    bool optionsEnded_ = false;
    Gathered gathered_;
};

bool write(std::FILE* stream, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

// Text for standard output; a full or closed output is reported, as a text cut short would be
// taken for the whole.
ExitStatus writeAnswer(std::string_view text) {
    errno = 0;
    bool written = write(stdout, text);
    written = std::fflush(stdout) == 0 && written;
    if (written) return exitcode::Completed;
    const int failure = errno != 0 ? errno : EIO;
    diagnose("write error: " + std::string(std::strerror(failure)));
    return exitcode::Failed;
}

ExitStatus refuseCommandLine(const std::string& complaint) {
    diagnose(complaint);
    posix::writeAll(STDERR_FILENO,
                    "Try '" + std::string(kProgramName) + " --help' for more information.\n");
    return exitcode::Usage;
}

}  // namespace

CommandLine readCommandLine(int argc, const char* const* argv) {
    return ArgumentReader(argc, argv).read();
}

std::optional<ExitStatus> answerCommandLine(const CommandLine& line) {
    switch (line.action) {
        case Action::Help:
            return writeAnswer(kHelp);
        case Action::Version:
            return writeAnswer(std::string(kProgramName) + " " + MENTRY_VERSION + "\n" +
                               std::string(kVersionTail));
        case Action::UsageError:
            return refuseCommandLine(line.complaint);
        default:
            return std::nullopt;
    }
}

}  // namespace mentry::cli
