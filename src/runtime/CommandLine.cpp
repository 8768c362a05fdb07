#include "runtime/CommandLine.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#ifndef MENTRY_VERSION
#define MENTRY_VERSION "unknown"
#endif

namespace mentry {
namespace {

constexpr std::string_view kProgram = "monster-entry";

constexpr std::string_view kHelp =
    "Usage: monster-entry [OPTION]\n"
    "Add one monster to MONSTERS.DAT in the current directory through a Finnish dialogue, or\n"
    "list the monsters that the file holds.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and the licence and exit\n"
    "      --list     show MONSTERS.DAT as a table and check every line; change nothing\n"
    "\n"
    "Answers can come from a file or a pipe: one answer per line, and the map character as\n"
    "the single byte after the second answer's line end:\n"
    "  printf 'Peikko\\npeikkoon\\nP2\\n20\\n12\\n3\\n1\\n6\\n2\\n7\\n' | monster-entry\n"
    "\n"
    "Exit status:\n"
    "  0    the monster's line was written; with --list, every line is well formed\n"
    "  1    the run ended with an error report, or the answers ended before the line was\n"
    "       written, and nothing was written; with --list, a line is not well formed or\n"
    "       the file cannot be read\n"
    "  2    the command line was not understood\n"
    "  130  the run was broken off with Ctrl+C or Ctrl+Break; nothing was written\n"
    "\n"
    "Full documentation: man monster-entry\n";

constexpr std::string_view kVersionTail =
    "Copyright (C) 2026 The monster-entry developers.\n"
    "License MIT: <https://opensource.org/licenses/MIT>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

struct LongOption {
    std::string_view name;
    Action action;
};

constexpr std::array<LongOption, 3> kLongOptions{{
    {"help", Action::Help},
    {"version", Action::Version},
    {"list", Action::List},
}};

CommandLine usageError(std::string complaint) {
    return {Action::UsageError, std::move(complaint)};
}

// A long option by its name or an unambiguous start of it; "--name=value" takes no value.
CommandLine longOption(std::string_view argument) {
    const std::string_view body = argument.substr(2);
    const std::string_view name = body.substr(0, body.find('='));
    const LongOption* found = nullptr;
    int matches = 0;
    for (const LongOption& option : kLongOptions) {
        if (option.name == name) {
            found = &option;
            matches = 1;
            break;
        }
        if (option.name.starts_with(name)) {
            found = &option;
            ++matches;
        }
    }
    if (matches == 0) return usageError("unrecognized option '" + std::string(argument) + "'");
    if (matches > 1) return usageError("option '" + std::string(argument) + "' is ambiguous");
    if (name.size() != body.size())
        return usageError("option '--" + std::string(found->name) + "' doesn't allow an argument");
    return CommandLine{found->action, {}};
}

bool write(std::FILE* stream, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

// Text for standard output; a full or closed output is reported, as a text cut short would be
// taken for the whole.
int writeAnswer(std::string_view text) {
    errno = 0;
    bool written = write(stdout, text);
    written = std::fflush(stdout) == 0 && written;
    if (written) return 0;
    const int failure = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "%s: write error: %s\n", kProgram.data(), std::strerror(failure));
    return 1;
}

}  // namespace

CommandLine readCommandLine(int argc, const char* const* argv) {
    bool list = false;
    bool optionsEnded = false;
    std::optional<std::string_view> operand;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool option = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (!option) {
            if (!operand) operand = argument;
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument.starts_with("--")) {
            const CommandLine read = longOption(argument);
            if (read.action != Action::List) return read;  // help, version and errors act at once
            list = true;
            continue;
        }
        for (const char letter : argument.substr(1)) {
            if (letter == 'h') return {Action::Help, {}};
            if (letter == 'V') return {Action::Version, {}};
            return usageError(std::string("invalid option -- '") + letter + "'");
        }
    }
    if (operand) return usageError("extra operand '" + std::string(*operand) + "'");
    return {list ? Action::List : Action::Dialogue, {}};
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
        default:
            return std::nullopt;
    }
}

}  // namespace mentry
