#pragma once
// The peak resident set of a program's own image: VmHWM read from /proc as the process exits.
// wait4's ru_maxrss would also count the forked copy of the bench before the exec.
#include <string>
#include <vector>

namespace mentry::bench {

// One run with standard input from `stdinFile` and the output thrown away; -1 when the process
// could not be followed to its exit.
long peakRssAtExitKiB(const std::vector<std::string>& argv, const std::string& stdinFile,
                      const std::string& workDir);

// "1.4 MiB", or "not measured" for a negative figure.
std::string peakText(double kiB);

}  // namespace mentry::bench
