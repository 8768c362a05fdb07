/*
 * Reads the arguments into one action and answers those that need no further run. Options are
 * gathered from left to right, and help, version and errors end the reading where they stand:
 * "--help --bogus" shows the help, while "--bogus --help" is an error. Conflicts between options
 * are judged only after the last argument, so their order does not matter. The result is then
 * answered with a text and an exit status, or left to the caller as an action to run.
 */
#include "runtime/CommandLine.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <variant>

#ifndef MENTRY_VERSION
// Used when the build defines no version of its own.
#define MENTRY_VERSION "unknown"
#endif

namespace mentry {
namespace {

// Also printed through data() with %s, which works because the view covers a whole string literal
// with its closing NUL.
constexpr std::string_view kProgram = "monster-entry";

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

enum class Option { Help, Version, List, Remove, RemoveLine, DryRun };

struct LongOption {
    std::string_view name;
    Option option;
    bool takesValue;
};

// Names stand without their dashes. A new entry can make a shortening ambiguous that was accepted
// before, since matching counts the entries that begin with the typed text.
constexpr std::array<LongOption, 6> kLongOptions{{
    {"help", Option::Help, false},
    {"version", Option::Version, false},
    {"list", Option::List, false},
    {"remove", Option::Remove, true},
    {"remove-line", Option::RemoveLine, true},
    {"dry-run", Option::DryRun, false},
}};

CommandLine usageError(std::string complaint) {
    return {Action::UsageError, std::move(complaint), {}};
}

// A long option by its name or an unambiguous start of it.
std::variant<const LongOption*, CommandLine> findLongOption(std::string_view argument) {
    // The argument must begin with "--", which the caller has checked. Without "=" the search
    // gives npos, and the name is the whole body.
    const std::string_view body = argument.substr(2);
    const std::string_view name = body.substr(0, body.find('='));
    const LongOption* found = nullptr;
    int matches = 0;
    for (const LongOption& option : kLongOptions) {
        // An exact name wins over a longer one: "--remove" is taken although "remove-line" begins
        // with it too, whereas "--rem" matches both and is ambiguous. "--l" matches "list" alone.
        if (option.name == name) return &option;
        if (option.name.starts_with(name)) {
            found = &option;
            ++matches;
        }
    }
    if (matches == 0) return usageError("unrecognized option '" + std::string(argument) + "'");
    if (matches > 1) return usageError("option '" + std::string(argument) + "' is ambiguous");
    return found;
}

// A line number as --list shows it: decimal digits, from 1.
std::optional<std::size_t> lineNumber(std::string_view text) {
    // At most 18 digits, leading zeros included, keep the number below 10 to the 18th, so the sum
    // cannot overflow a 64-bit size_t.
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::size_t number = 0;
    for (const char digit : text) {
        if (digit < '0' || digit > '9') return std::nullopt;
        // For "12" the number goes from 0 to 1, then to 1 * 10 + 2 = 12.
        number = number * 10 + std::size_t(digit - '0');
    }
    if (number == 0) return std::nullopt;
    return number;
}

// What the options asked for, gathered before the actions are checked against each other.
struct Gathered {
    bool list = false;
    // Counts both removal options and their repeats, so that a second one is noticed although it
    // overwrites the first in the request.
    int removals = 0;
    RemovalRequest removal;
    // The first operand, a view into the argument's own bytes; it is copied when the complaint is
    // built.
    std::optional<std::string_view> operand;
};

// Takes one option into `gathered`; a command line for help, version and errors, which act at
// once.
std::optional<CommandLine> take(Option option, std::optional<std::string_view> value,
                                Gathered& gathered) {
    switch (option) {
        case Option::Help:
            return CommandLine{Action::Help, {}, {}};
        case Option::Version:
            return CommandLine{Action::Version, {}, {}};
        case Option::List:
            gathered.list = true;
            return std::nullopt;
        case Option::DryRun:
            gathered.removal.dryRun = true;
            return std::nullopt;
        case Option::Remove:
            ++gathered.removals;
            // The value is read without a check: the caller supplies one for each option whose
            // table entry takes a value. Setting one way of choosing clears the other, so the
            // request never holds both a name and a line number.
            gathered.removal.name = std::string(*value);
            gathered.removal.line = 0;
            return std::nullopt;
        case Option::RemoveLine:
            ++gathered.removals;
            if (const auto number = lineNumber(*value)) {
                gathered.removal.line = *number;
                gathered.removal.name.reset();
                return std::nullopt;
            }
            return usageError("invalid line number '" + std::string(*value) + "'");
    }
    return std::nullopt;
}

// Checks the gathered options against each other; the first conflict in this order is the one
// reported, so a stray operand hides a clash between --list and a removal.
CommandLine settle(const Gathered& gathered) {
    if (gathered.operand)
        return usageError("extra operand '" + std::string(*gathered.operand) + "'");
    if (gathered.removals > 1) return usageError("only one line is removed at a time");
    if (gathered.removals == 1 && gathered.list)
        return usageError("--list and a removal cannot be asked for together");
    if (gathered.removals == 1) return {Action::Remove, {}, gathered.removal};
    // Reached only without a removal, so --dry-run is refused both alone and with --list.
    if (gathered.removal.dryRun) return usageError("--dry-run goes with --remove or --remove-line");
    return {gathered.list ? Action::List : Action::Dialogue, {}, {}};
}

bool write(std::FILE* stream, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

// Text for standard output; a full or closed output is reported, as a text cut short would be
// taken for the whole.
int writeAnswer(std::string_view text) {
    // Cleared first, so that an error left by an earlier call is not given as the reason for this
    // failure.
    errno = 0;
    bool written = write(stdout, text);
    // Output may sit in the stream's buffer until the flush, so a full disk can show only here.
    // The flush stands on the left of && to run even when the write has failed.
    written = std::fflush(stdout) == 0 && written;
    if (written) return 0;
    // A failure that set no errno is reported as a general input/output error.
    const int failure = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "%s: write error: %s\n", kProgram.data(), std::strerror(failure));
    return 1;
}

}  // namespace

CommandLine readCommandLine(int argc, const char* const* argv) {
    Gathered gathered;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // A lone "-" is an operand, as is anything after "--".
        const bool option = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (!option) {
            // Only the first operand is kept for the complaint, and reading goes on, so a later
            // --help is still answered.
            if (!gathered.operand) gathered.operand = argument;
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument.starts_with("--")) {
            const auto found = findLongOption(argument);
            if (const auto* refusal = std::get_if<CommandLine>(&found)) return *refusal;
            const LongOption& longOption = *std::get<const LongOption*>(found);
            // The value starts after the first "=", so "--remove=a=b" names "a=b". "--remove="
            // gives an empty value, which is not the same as a missing one.
            const std::size_t equals = argument.find('=');
            std::optional<std::string_view> value;
            if (equals != std::string_view::npos) value = argument.substr(equals + 1);
            // Complaints give the full name even if the option was shortened: "--vers=1" is
            // reported as '--version'.
            const std::string shown = "--" + std::string(longOption.name);
            if (!longOption.takesValue && value)
                return usageError("option '" + shown + "' doesn't allow an argument");
            if (longOption.takesValue && !value) {
                if (i + 1 == argc) return usageError("option '" + shown + "' requires an argument");
                // The next argument is the value whatever it looks like, so "--remove --list" asks
                // for the name "--list"; the increment keeps it from being read again as an
                // option.
                value = argv[++i];
            }
            if (auto answered = take(longOption.option, value, gathered)) return *answered;
            continue;
        }
        // Short options may share one dash and are taken letter by letter: "-nh" notes the dry run
        // and then answers with the help.
        for (const char letter : argument.substr(1)) {
            std::optional<CommandLine> answered;
            if (letter == 'h') {
                answered = take(Option::Help, std::nullopt, gathered);
            } else if (letter == 'V') {
                answered = take(Option::Version, std::nullopt, gathered);
            } else if (letter == 'n') {
                answered = take(Option::DryRun, std::nullopt, gathered);
            } else {
                answered = usageError(std::string("invalid option -- '") + letter + "'");
            }
            if (answered) return *answered;
        }
    }
    return settle(gathered);
}

std::optional<int> answerCommandLine(const CommandLine& line) {
    switch (line.action) {
        case Action::Help:
            return writeAnswer(kHelp);
        case Action::Version:
            return writeAnswer(std::string(kProgram) + " " + MENTRY_VERSION + "\n" +
                               std::string(kVersionTail));
        case Action::UsageError:
            std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgram.data(),
                         line.complaint.c_str(), kProgram.data());
            return kUsageErrorExitCode;
        // Nothing is printed for the remaining actions; the empty result tells the caller to run
        // them.
        default:
            return std::nullopt;
    }
}

}  // namespace mentry
