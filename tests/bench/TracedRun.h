#pragma once
// One run of a program under ptrace, standard input from a file and its output thrown away: the
// figures that look into a process while it runs (its system calls, its memory at the exit)
// start it here and follow it their own way.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace mentry::bench {

// `follow` gets the child stopped at its exec and returns the figure, or a negative value when
// the child could not be followed; the child is then killed and reaped.
long tracedRun(const std::vector<std::string>& argv, const std::string& stdinFile,
               const std::string& workDir, const std::function<long(pid_t)>& follow);

}  // namespace mentry::bench
