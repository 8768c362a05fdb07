#pragma once
// What the test harnesses share about starting a child: its environment, its argument vector in
// the form exec wants, and how its wait status becomes one exit code.
#include <string>
#include <vector>

namespace mentry::test {

// The inherited environment with `overrides` applied ("NAME=VALUE" sets, a bare "NAME" removes).
std::vector<std::string> childEnvironment(const std::vector<std::string>& defaults,
                                          const std::vector<std::string>& overrides);

// Pointers into `strings`, null-terminated; built before fork so the child only calls exec.
std::vector<char*> execVector(std::vector<std::string>& strings);

// The exit code, or 128+signal for a child killed by a signal.
int exitCodeOf(int waitStatus);

// In the child just before exec: signals back to their defaults, none blocked.
void resetSignalsForExec();

// In the child: a new session whose controlling terminal is `ttyName`, on descriptors 0, 1 and 2.
// False when the terminal cannot be opened.
bool attachToTerminal(const char* ttyName);

// Milliseconds on a monotonic clock.
long long nowMs();

}  // namespace mentry::test
