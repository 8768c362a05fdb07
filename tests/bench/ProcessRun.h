#pragma once
// One redirected run of a program as a whole process: standard input from a file, standard output
// and error into pipes that are drained, and the child's own resource usage from wait4.
#include <string>
#include <vector>

namespace mentry::bench {

struct ProcessResult {
    int exitCode = -1;     // 128+signal when killed by a signal; -1 when killed on timeout
    long long wallUs = 0;  // from before the fork to the reaped exit
    long maxRssKiB = 0;    // the child's peak resident set
    std::string out;
    std::string err;
};

// The absolute path of `name` on PATH (the name itself when it is not found): a shell started by
// it pays no search of PATH, as the program started by its own path does not.
std::string onPath(const std::string& name);

ProcessResult runRedirected(const std::vector<std::string>& argv, const std::string& stdinFile,
                            const std::string& workDir, int timeoutMs = 30000);

}  // namespace mentry::bench
