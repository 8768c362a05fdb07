#pragma once
// Random key scripts for the soak test: what a careless user and a confused terminal might send
// during one dialogue, made from a seed so that any failing dialogue can be replayed.
#include <cstdint>
#include <string>
#include <vector>

namespace mentry::test {

struct SoakStep {
    // Bytes to the terminal, SIGINT to the program, or a new terminal size (never below 80 x 25).
    enum class Kind { Keys, Interrupt, Resize };
    Kind kind = Kind::Keys;
    std::string bytes;
    int pauseMs = 1;            // before the next step
    int rows = 0, columns = 0;  // Resize
};

struct SoakScript {
    std::uint64_t seed = 0;
    int rows = 25, columns = 80;  // the terminal; larger than 80 x 25 shows stray output
    std::vector<SoakStep> steps;
    bool breaks() const;  // holds Ctrl+C or SIGINT, so a break end is possible
};

SoakScript randomSoakScript(std::uint64_t seed);

// The script as text that can be pasted back into a test: one step per line, bytes as a C string.
std::string describe(const SoakScript& script);

// The bytes as a C string literal: printable ASCII as it is, everything else as \xNN.
std::string cLiteral(const std::string& bytes);

}  // namespace mentry::test
