#pragma once
// The program's options, one entry each: what the command line reads, and what the tests of the
// manual page and of the bash completion hold them to.
#include <algorithm>
#include <array>
#include <string_view>

namespace mentry::cli {

enum class Option {
    Help,
    Version,
    List,
    Remove,
    RemoveLine,
    Edit,
    EditLine,
    Export,
    Format,
    Import,
    DryRun,
    Names
};

struct OptionSpec {
    std::string_view name;       // the long form, without its "--"
    char letter;                 // the short form ("-h"), or 0 for none
    std::string_view valueName;  // what its value is called ("NAME"), or empty for none
    Option option;

    constexpr bool takesValue() const { return !valueName.empty(); }
};

inline constexpr std::array<OptionSpec, 12> kOptions{{
    {"help", 'h', "", Option::Help},
    {"version", 'V', "", Option::Version},
    {"list", 0, "", Option::List},
    {"remove", 0, "NAME", Option::Remove},
    {"remove-line", 0, "LINE", Option::RemoveLine},
    {"edit", 0, "NAME", Option::Edit},
    {"edit-line", 0, "LINE", Option::EditLine},
    {"export", 0, "", Option::Export},
    {"format", 0, "FORMAT", Option::Format},
    {"import", 0, "FILE", Option::Import},
    {"dry-run", 'n', "", Option::DryRun},
    {"names", 0, "PREFIX", Option::Names},
}};

// Every argument after it is an operand.
inline constexpr std::string_view kEndOfOptions = "--";

// A letter stands alone or among others ("-hV"), so it takes no value.
constexpr bool lettersTakeNoValue() {
    return std::ranges::none_of(
        kOptions, [](const OptionSpec& known) { return known.letter != 0 && known.takesValue(); });
}
static_assert(lettersTakeNoValue(), "a lettered option with a value needs a reader of its own");

}  // namespace mentry::cli
