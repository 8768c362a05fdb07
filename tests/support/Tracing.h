#pragma once
// The pieces of a run under strace that the fault tests share: whether strace can trace here,
// the environment a traced run needs, and the system calls of a trace by name.
#include <sstream>
#include <string>
#include <vector>

#include "support/PipeRun.h"

namespace mentry::test {

// The leak check of a sanitizer build cannot run under the tracer; the plain build has none.
inline const std::vector<std::string> kTracedEnvironment = {"ASAN_OPTIONS=detect_leaks=0"};

// False where ptrace is refused (a container without it, a tracer already attached).
inline bool straceCanTrace() {
    return runWithPipes({"strace", "-o", "/dev/null", "true"}, "").exitCode == 0;
}

// The names of the calls of a trace written by `strace -qq -o`, in order.
inline std::vector<std::string> callNamesIn(const std::string& trace) {
    std::vector<std::string> calls;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t paren = line.find('(');
        if (paren != std::string::npos && paren > 0) calls.push_back(line.substr(0, paren));
    }
    return calls;
}

}  // namespace mentry::test
