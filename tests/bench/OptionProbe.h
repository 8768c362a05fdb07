#pragma once
// Whether the program built knows an option, as its --help says: the figures of options that are
// still being written are skipped with "not built yet" until then.
#include <string>

namespace mentry::bench {

// `option` with its dashes: "--edit".
bool programKnows(const std::string& option);
// The row's note for a figure skipped because the option is missing.
std::string notBuiltYet(const std::string& option);

}  // namespace mentry::bench
