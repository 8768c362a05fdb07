#pragma once
// The two arguments the program knows; every other argument is ignored.
#include <optional>

namespace mentry {

// Writes the help or version text and returns the exit code when one of them was asked for.
std::optional<int> answerArguments(int argc, char** argv);

}  // namespace mentry
