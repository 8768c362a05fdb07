// System calls of a whole redirected run, counted with ptrace at every entry into the kernel,
// against a process that does nothing. The exec that starts each process counts as one, as a
// system-call trace shows it.
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "bench/InstalledCopies.h"
#include "bench/ProcessRun.h"
#include "bench/TracedRun.h"
#include "support/TempDir.h"

namespace mentry::bench {
namespace {

const std::string kAnswers = "Peikko\npeikkoon\nP2\n20\n12\n3\n1\n6\n2\n7\n";
constexpr int kSyscallStop = SIGTRAP | 0x80;

// Follows the child from its exec to its end; -1 when it could not be traced.
long traceCount(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return -1;  // stopped at exec
    ptrace(PTRACE_SETOPTIONS, pid, 0, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    long entries = 1;  // the exec
    bool inside = false;
    int deliver = 0;
    for (;;) {
        if (ptrace(PTRACE_SYSCALL, pid, 0, deliver) != 0) return -1;
        deliver = 0;
        if (waitpid(pid, &status, 0) != pid) return -1;
        if (WIFEXITED(status) || WIFSIGNALED(status)) return entries;
        if (!WIFSTOPPED(status)) continue;
        if (WSTOPSIG(status) == kSyscallStop) {
            if (!inside) ++entries;
            inside = !inside;
        } else {
            deliver = WSTOPSIG(status);  // a signal for the child: passed on
        }
    }
}

// One traced run with the answers on standard input and the output thrown away.
long countSystemCalls(const std::vector<std::string>& argv, const test::TempDir& dir) {
    return tracedRun(argv, dir.filePath("answers.txt"), dir.path(), traceCount);
}

}  // namespace

void measureSystemCalls(BenchReport& report) {
    test::TempDir dir;
    dir.writeFile("answers.txt", kAnswers);
    const long creating = countSystemCalls({installed(MENTRY_BINARY)}, dir);
    const long appending = countSystemCalls({installed(MENTRY_BINARY)}, dir);
    const long idle = countSystemCalls({onPath("true")}, dir);
    const long durable = countSystemCalls({installed(MENTRY_DURABLE_APPEND)}, dir);
    const long floor = countSystemCalls({installed(MENTRY_REDIRECTED_FLOOR)}, dir);
    if (creating < 0 || appending < 0 || idle < 0 || durable < 0 || floor < 0) {
        report.add({"system calls per redirected run", "-", "-", "", "ptrace not permitted here"});
        return;
    }
    if (dir.readFile("MONSTERS.DAT").empty()) report.fault("the traced run wrote no line");
    const std::string anchors =
        "anchor: static C floor (prompt, read, open, tail, flock, pwrite, "
        "fsync, close, output); true " +
        std::to_string(idle) + ", static C durable append " + std::to_string(durable);
    const std::string statistic = "one run each, counted with ptrace (exec included)";
    report.add({"system calls per redirected run, MONSTERS.DAT there", std::to_string(appending),
                std::to_string(floor),
                ratioText(static_cast<double>(appending), static_cast<double>(floor)),
                "target <= 36; " + anchors, statistic});
    report.add({"the same, MONSTERS.DAT created", std::to_string(creating), std::to_string(floor),
                ratioText(static_cast<double>(creating), static_cast<double>(floor)),
                "target <= 42; " + anchors + "; the file made, its directory read and synchronised",
                statistic});
}

}  // namespace mentry::bench
