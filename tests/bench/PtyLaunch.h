#pragma once
// A child on a fresh 80 x 25 pseudo-terminal, timed from its fork: the pty is made before the
// clock starts, so the time is the child's own, from fork to the bytes it writes.
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace mentry::bench {

class PtyLaunch {
  public:
    PtyLaunch(std::vector<std::string> argv, const std::string& workDir);
    ~PtyLaunch();  // kills the child and reaps it
    PtyLaunch(const PtyLaunch&) = delete;
    PtyLaunch& operator=(const PtyLaunch&) = delete;

    // Microseconds from the fork until `bytes` are in the child's output; negative when they
    // did not come within `timeoutMs`.
    double waitFor(std::string_view bytes, int timeoutMs);

    pid_t pid() const { return pid_; }

  private:
    int master_ = -1;
    int slave_ = -1;
    pid_t pid_ = -1;
    long long forkUs_ = 0;
    std::string output_;
};

}  // namespace mentry::bench
