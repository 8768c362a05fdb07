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
#include "runtime/Translation.h"

#ifndef MENTRY_VERSION
#define MENTRY_VERSION "unknown"
#endif

namespace mentry::cli {

using runtime::_;
using runtime::diagnose;
using runtime::fill;
using runtime::N_;

namespace {

// The option names stand in a translation as they are.
constexpr const char* kHelp =
    N_("Usage: monster-entry [OPTION]\n"
       "  or:  monster-entry --list [FILE]\n"
       "  or:  monster-entry --remove NAME [--dry-run]\n"
       "  or:  monster-entry --remove-line LINE [--dry-run]\n"
       "  or:  monster-entry --edit NAME [--dry-run]\n"
       "  or:  monster-entry --edit-line LINE [--dry-run]\n"
       "  or:  monster-entry --export [--format FORMAT] [FILE]\n"
       "  or:  monster-entry --import FILE [--dry-run]\n"
       "Add one monster to MONSTERS.DAT in the current directory through a Finnish\n"
       "dialogue, list the monsters that the file holds, correct one of them through\n"
       "the same dialogue, remove one of them, or take them to and from a\n"
       "spreadsheet.\n"
       "\n"
       "  -h, --help              show this help and exit\n"
       "  -V, --version           show the version and the licence and exit\n"
       "      --list [FILE]       show MONSTERS.DAT (or FILE) as a table and check\n"
       "                          every line; change nothing\n"
       "      --remove NAME       remove the monster whose name is NAME\n"
       "      --remove-line LINE  remove line LINE as --list numbers it, also a line\n"
       "                          that is not a monster line\n"
       "      --edit NAME         run the dialogue for the monster named NAME, every\n"
       "                          answer starting out as its old value, and put the\n"
       "                          new line in place of the old one\n"
       "      --edit-line LINE    the same for line LINE as --list numbers it\n"
       "      --export [FILE]     write every monster of MONSTERS.DAT (or FILE) as a\n"
       "                          CSV row on standard output\n"
       "      --format FORMAT     what --export writes: csv (the default; a header\n"
       "                          row, CR LF line ends) or json (JSON Lines)\n"
       "      --import FILE       append a monster line for each row of the CSV FILE\n"
       "                          ('-' for standard input): all rows or none\n"
       "  -n, --dry-run           show the line that --remove or --remove-line would\n"
       "                          remove, the old and the new line of --edit or\n"
       "                          --edit-line, or the rows that --import would\n"
       "                          append, and change nothing\n"
       "      --names PREFIX      list the names that --remove and --edit take and that\n"
       "                          begin with PREFIX, one a line, for the completions\n"
       "\n"
       "The columns of --export and --import are name, inflected_name, map_character,\n"
       "colour, maximum_hit_points, minimum_hit_points, maximum_armour, minimum_armour,\n"
       "maximum_damage, minimum_damage and hit_accuracy, in the locale's character\n"
       "set; a map character of an extended key is its name, as --list shows it.\n"
       "\n"
       "A removal shows the removed line as --list shows it, an edit the old and the\n"
       "new line when standard output is not a terminal; both keep the file as it was\n"
       "in MONSTERS.BAK, and 'mv MONSTERS.BAK MONSTERS.DAT' undoes them. Answering an\n"
       "edit from a pipe, an empty line keeps the old value:\n"
       "  printf '\\n\\n\\n\\n30\\n\\n\\n\\n\\n\\n\\n' | monster-entry --edit Peikko\n"
       "\n"
       "Answers can come from a file or a pipe: one answer per line, and the map\n"
       "character as the single byte after the second answer's line end:\n"
       "  printf 'Peikko\\npeikkoon\\nP2\\n20\\n12\\n3\\n1\\n6\\n2\\n7\\n' | monster-entry\n"
       "\n"
       "Exit status:\n"
       "  0    the monster's line was written; with --list, every line is well\n"
       "       formed; with --remove or --remove-line, the line was removed (with\n"
       "       --dry-run: found); with --edit or --edit-line, the new line was\n"
       "       written or the answers left the line as it was (with --dry-run: the\n"
       "       dialogue ended); with --export, every line was written; with\n"
       "       --import, every row was appended (with --dry-run: is right)\n"
       "  1    the run ended with an error report, or the answers ended before the\n"
       "       line was written, and nothing was written; with --list, a line is not\n"
       "       well formed or the file cannot be read; with --remove or\n"
       "       --remove-line, nothing was removed; with --edit or --edit-line,\n"
       "       nothing was changed (the line was changed meanwhile: the new line is\n"
       "       shown on standard error); with --export, a line was left out; with\n"
       "       --import, nothing was appended\n"
       "  2    the command line was not understood\n"
       "  130  the run was broken off with Ctrl+C or SIGINT; nothing was written\n"
       "\n"
       "Full documentation: man monster-entry\n");

constexpr const char* kVersionTail =
    N_("Copyright (C) 2026 The monster-entry developers.\n"
       "License MIT: <https://opensource.org/licenses/MIT>.\n"
       "This is free software: you are free to change and redistribute it.\n"
       "There is NO WARRANTY, to the extent permitted by law.\n");

constexpr const char* kDryRunAlone =
    N_("--dry-run goes with --remove, --remove-line, --edit, --edit-line or --import");

// Set: the reading ends with this command line (help, version, a usage error).
using Answer = std::optional<CommandLine>;

CommandLine usageError(std::string complaint) {
    return {Action::UsageError, std::move(complaint), {}, {}, {}, {}};
}

// An argument as a complaint quotes it (the quotes are the translation's), with no control
// character let through to the terminal.
std::string shown(std::string_view argument) {
    return charset::shownText(argument, charset::environmentCodeset());
}

// Every option that `name` starts, as getopt_long lists them.
CommandLine ambiguous(std::string_view argument, std::string_view name) {
    std::string candidates;
    for (const OptionSpec& known : kOptions) {
        if (known.name.starts_with(name)) candidates += " '--" + std::string(known.name) + "'";
    }
    return usageError(fill(_("option '%s' is ambiguous; possibilities:"), {shown(argument)}) +
                      candidates);
}

// A long option by its name or an unambiguous start of it.
std::variant<const OptionSpec*, CommandLine> findLongOption(std::string_view argument) {
    const std::string_view body = argument.substr(2);
    const std::string_view name = body.substr(0, body.find('='));
    const OptionSpec* found = nullptr;
    int matches = 0;
    for (const OptionSpec& known : kOptions) {
        if (known.name == name) return &known;
        if (known.name.starts_with(name)) {
            found = &known;
            ++matches;
        }
    }
    if (matches == 0) return usageError(fill(_("unrecognized option '%s'"), {shown(argument)}));
    if (matches > 1) return ambiguous(argument, name);
    return found;
}

const OptionSpec* findLetter(char letter) {
    for (const OptionSpec& known : kOptions) {
        if (known.letter != 0 && known.letter == letter) return &known;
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
    int edits = 0;
    removal::LineRequest lineRequest;  // a removal's or an edit's
    bool exportAsked = false;
    std::optional<std::string_view> format;
    std::optional<std::string_view> import;
    std::optional<std::string_view> operand;
    std::optional<std::string_view> extraOperand;
};

Answer takeName(std::string_view value, Gathered& gathered) {
    gathered.lineRequest.name = std::string(value);
    gathered.lineRequest.line = 0;
    return std::nullopt;
}

Answer takeLine(std::string_view value, Gathered& gathered) {
    if (const auto number = lineNumber(value)) {
        gathered.lineRequest.line = *number;
        gathered.lineRequest.name.reset();
        return std::nullopt;
    }
    return usageError(fill(_("invalid line number '%s'"), {shown(value)}));
}

// Takes one option into `gathered`; help, version and errors act at once.
Answer take(Option option, std::optional<std::string_view> value, Gathered& gathered) {
    switch (option) {
        case Option::Help:
            return CommandLine{Action::Help, {}, {}, {}, {}, {}};
        case Option::Version:
            return CommandLine{Action::Version, {}, {}, {}, {}, {}};
        case Option::List:
            gathered.list = true;
            return std::nullopt;
        case Option::DryRun:
            gathered.lineRequest.dryRun = true;
            return std::nullopt;
        case Option::Remove:
            ++gathered.removals;
            return takeName(*value, gathered);
        case Option::RemoveLine:
            ++gathered.removals;
            return takeLine(*value, gathered);
        case Option::Edit:
            ++gathered.edits;
            return takeName(*value, gathered);
        case Option::EditLine:
            ++gathered.edits;
            return takeLine(*value, gathered);
        case Option::Export:
            gathered.exportAsked = true;
            return std::nullopt;
        case Option::Format:
            gathered.format = *value;
            return std::nullopt;
        case Option::Import:
            gathered.import = *value;
            return std::nullopt;
        case Option::Names:
            gathered.names = std::string(*value);
            return std::nullopt;
    }
    return std::nullopt;
}

// An export or an import, once nothing else is asked for beside it.
CommandLine settleExchange(const Gathered& gathered) {
    exchange::ExchangeRequest request;
    if (gathered.format) {
        if (!gathered.exportAsked) return usageError(_("--format goes with --export"));
        if (*gathered.format == "json") {
            request.format = exchange::ExchangeFormat::JsonLines;
        } else if (*gathered.format != "csv") {
            return usageError(
                fill(_("invalid format '%s' (csv or json)"), {shown(*gathered.format)}));
        }
    }
    if (gathered.import) {
        if (gathered.import->empty()) return usageError(_("--import needs the name of a file"));
        request.file = std::string(*gathered.import);
        request.dryRun = gathered.lineRequest.dryRun;
        return {Action::Import, {}, {}, request, {}, {}};
    }
    if (gathered.lineRequest.dryRun) return usageError(_(kDryRunAlone));
    if (gathered.exportAsked)
        return {Action::Export, {}, {}, request, {}, std::optional<std::string>(gathered.operand)};
    return {Action::Dialogue, {}, {}, request, {}, {}};
}

// A usage error when the actions asked for cannot go together.
std::optional<CommandLine> refusedTogether(const Gathered& gathered) {
    if (gathered.removals > 1) return usageError(_("only one line is removed at a time"));
    if (gathered.removals == 1 && gathered.list)
        return usageError(_("--list and a removal cannot be asked for together"));
    if (gathered.edits > 1) return usageError(_("only one line is edited at a time"));
    if (gathered.edits == 1 && gathered.list)
        return usageError(_("--list and an edit cannot be asked for together"));
    if (gathered.edits == 1 && gathered.removals > 0)
        return usageError(_("an edit and a removal cannot be asked for together"));
    const int actions = int(gathered.list) + int(gathered.removals == 1) +
                        int(gathered.edits == 1) + int(gathered.exportAsked) +
                        int(gathered.import.has_value());
    if (actions > 1)
        return usageError(
            _("--export and --import go alone, without --list, a removal, an edit or each other"));
    return std::nullopt;
}

CommandLine settle(const Gathered& gathered) {
    // A file to look at goes only with a look (--list, --export): the dialogue, an edit, a
    // removal and an import use MONSTERS.DAT.
    const bool takesFile = (gathered.list || gathered.exportAsked) && gathered.removals == 0 &&
                           gathered.edits == 0 && !gathered.import && !gathered.names;
    if (gathered.operand && (!takesFile || gathered.extraOperand))
        return usageError(fill(_("extra operand '%s'"),
                               {shown(takesFile ? *gathered.extraOperand : *gathered.operand)}));
    if (gathered.names) {
        if (gathered.list || gathered.removals > 0 || gathered.edits > 0 || gathered.exportAsked ||
            gathered.format || gathered.import || gathered.lineRequest.dryRun)
            return usageError(_("--names goes with no other option"));
        return {Action::Names, {}, {}, {}, *gathered.names, {}};
    }
    if (std::optional<CommandLine> refused = refusedTogether(gathered)) return *refused;
    if (gathered.removals == 1) return {Action::Remove, {}, gathered.lineRequest, {}, {}, {}};
    if (gathered.edits == 1) return {Action::Edit, {}, gathered.lineRequest, {}, {}, {}};
    if (gathered.list) {
        if (gathered.lineRequest.dryRun) return usageError(_(kDryRunAlone));
        if (gathered.format) return usageError(_("--format goes with --export"));
        return {Action::List, {}, {}, {}, {}, std::optional<std::string>(gathered.operand)};
    }
    return settleExchange(gathered);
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
            (gathered_.operand ? gathered_.extraOperand : gathered_.operand) = argument;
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
        const OptionSpec& known = *std::get<const OptionSpec*>(found);
        const std::string optionName = "--" + std::string(known.name);
        std::optional<std::string_view> value = attachedValue(argument);
        if (!known.takesValue() && value)
            return usageError(fill(_("option '%s' doesn't allow an argument"), {optionName}));
        if (known.takesValue() && !value) {
            if (next_ + 1 == argc_)
                return usageError(fill(_("option '%s' requires an argument"), {optionName}));
            value = argv_[++next_];
        }
        return take(known.option, value, gathered_);
    }

    // "-h", or several letters together as in "-hV".
    Answer readLetters(std::string_view letters) {
        for (const char letter : letters) {
            const OptionSpec* known = findLetter(letter);
            if (known == nullptr)
                return usageError(fill(_("invalid option -- '%s'"), {shown({&letter, 1})}));
            if (Answer answer = take(known->option, std::nullopt, gathered_)) return answer;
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
runtime::ExitStatus writeAnswer(std::string_view text) {
    errno = 0;
    bool written = write(stdout, text);
    written = std::fflush(stdout) == 0 && written;
    if (written) return runtime::exitcode::Completed;
    const int failure = errno != 0 ? errno : EIO;
    diagnose(fill(_("write error: %s"), {std::strerror(failure)}));
    return runtime::exitcode::Failed;
}

runtime::ExitStatus refuseCommandLine(const std::string& complaint) {
    diagnose(complaint);
    posix::writeAll(STDERR_FILENO,
                    fill(_("Try '%s --help' for more information.\n"), {runtime::kProgramName}));
    return runtime::exitcode::Usage;
}

}  // namespace

CommandLine readCommandLine(int argc, const char* const* argv) {
    return ArgumentReader(argc, argv).read();
}

std::optional<runtime::ExitStatus> answerCommandLine(const CommandLine& line) {
    switch (line.action) {
        case Action::Help:
            return writeAnswer(_(kHelp));
        case Action::Version:
            return writeAnswer(std::string(runtime::kProgramName) + " " + MENTRY_VERSION + "\n" +
                               _(kVersionTail));
        case Action::UsageError:
            return refuseCommandLine(line.complaint);
        default:
            return std::nullopt;
    }
}

}  // namespace mentry::cli
