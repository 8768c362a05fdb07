/*
 * Runs a program under ptrace and reads its peak memory at the last moment /proc still shows it.
 * The tracing callback lets the child run from stop to stop, hands its signals on and keeps the
 * figure taken at the exit stop until the child is reaped.
 */
#include "bench/ExitMemory.h"

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "bench/BenchStats.h"
#include "bench/TracedRun.h"

namespace mentry::bench {
namespace {

long vmHwmKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // The number is followed by a unit, at which stol stops; blanks before it are skipped.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// From the stop at the exec to the stop at the exit, where the image is still whole.
long followToExit(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return -1;
    // EXITKILL ends the child if the bench dies first.
    ptrace(PTRACE_SETOPTIONS, pid, 0, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
    int deliver = 0;
    long peak = -1;
    for (;;) {
        if (ptrace(PTRACE_CONT, pid, 0, deliver) != 0) return -1;
        deliver = 0;
        if (waitpid(pid, &status, 0) != pid) return -1;
        if (WIFEXITED(status) || WIFSIGNALED(status)) return peak;
        if (!WIFSTOPPED(status)) continue;
        // An event stop carries the event number above SIGTRAP, which tells it from a plain
        // SIGTRAP.
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            peak = vmHwmKiB(pid);
        } else {
            deliver = WSTOPSIG(status);  // a signal for the child: passed on
        }
    }
}

}  // namespace

long peakRssAtExitKiB(const std::vector<std::string>& argv, const std::string& stdinFile,
                      const std::string& workDir) {
    return tracedRun(argv, stdinFile, workDir, followToExit);
}

std::string peakText(double kiB) {
    return kiB < 0 ? "not measured" : formatKiB(kiB);
}

}  // namespace mentry::bench
