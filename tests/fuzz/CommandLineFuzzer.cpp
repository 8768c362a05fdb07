// Any arguments: reading them gives one action, a usage error exactly when there is a complaint,
// and arguments that are no options are operands, which the program takes none of.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CommandLine.h"
#include "fuzz/FuzzCheck.h"

namespace {

constexpr std::size_t kMostArguments = 64;

// The bytes split at each zero byte into the arguments after the program's name.
std::vector<std::string> argumentsFrom(std::string_view bytes) {
    std::vector<std::string> arguments{"monster-entry"};
    while (arguments.size() <= kMostArguments) {
        const std::size_t zero = bytes.find('\0');
        arguments.emplace_back(bytes.substr(0, zero));
        if (zero == std::string_view::npos) break;
        bytes.remove_prefix(zero + 1);
    }
    return arguments;
}

bool looksLikeAnOption(const std::string& argument) {
    return argument.size() > 1 && argument[0] == '-';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mentry::cli;
    if (size == 0) return 0;
    const std::vector<std::string> arguments =
        argumentsFrom(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(arguments.size());

    const CommandLine line = readCommandLine(argc, argv.data());
    FUZZ_CHECK((line.action == Action::UsageError) == !line.complaint.empty());
    const CommandLine again = readCommandLine(argc, argv.data());
    FUZZ_CHECK(again.action == line.action && again.complaint == line.complaint);

    bool anyOption = false;
    for (std::size_t i = 1; i < arguments.size(); ++i)
        anyOption = anyOption || looksLikeAnOption(arguments[i]);
    if (!anyOption) FUZZ_CHECK(line.action == Action::UsageError);
    return 0;
}
