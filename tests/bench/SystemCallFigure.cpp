// System calls of a whole redirected run, counted with ptrace at every entry into the kernel,
// against a process that does nothing. The exec that starts each process counts as one, as a
// system-call trace shows it.
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "support/ChildProcess.h"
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
    std::vector<std::string> args = argv;
    std::vector<std::string> env = test::childEnvironment({"LANG=C.UTF-8", "LC_ALL=C.UTF-8"}, {});
    std::vector<char*> argp = test::execVector(args);
    std::vector<char*> envp = test::execVector(env);
    const std::string answers = dir.filePath("answers.txt");
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const int in = open(answers.c_str(), O_RDONLY);
        const int out = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0 || chdir(dir.path().c_str()) != 0) _exit(126);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        close(in);
        close(out);
        test::resetSignalsForExec();
        if (ptrace(PTRACE_TRACEME, 0, 0, 0) != 0) _exit(125);
        execvpe(argp[0], argp.data(), envp.data());
        _exit(127);
    }
    const long count = traceCount(pid);
    if (count < 0) {
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    return count;
}

}  // namespace

void measureSystemCalls(BenchReport& report) {
    test::TempDir dir;
    dir.writeFile("answers.txt", kAnswers);
    const long creating = countSystemCalls({MENTRY_BINARY}, dir);
    const long appending = countSystemCalls({MENTRY_BINARY}, dir);
    const long idle = countSystemCalls({"true"}, dir);
    const long durable = countSystemCalls({MENTRY_DURABLE_APPEND}, dir);
    if (creating < 0 || appending < 0 || idle < 0 || durable < 0) {
        report.add({"system calls per redirected run", "-", "-", "", "ptrace not permitted here"});
        return;
    }
    if (dir.readFile("MONSTERS.DAT").empty()) report.fault("the traced run wrote no line");
    const std::string anchors =
        "target <= 45; anchor: true; static C durable append " + std::to_string(durable);
    const std::string statistic = "one run each, counted with ptrace (exec included)";
    report.add({"system calls per redirected run, MONSTERS.DAT there", std::to_string(appending),
                std::to_string(idle),
                ratioText(static_cast<double>(appending), static_cast<double>(idle)), anchors,
                statistic});
    report.add({"the same, MONSTERS.DAT created", std::to_string(creating), std::to_string(idle),
                ratioText(static_cast<double>(creating), static_cast<double>(idle)),
                anchors + "; the file made, its directory read and synchronised", statistic});
}

}  // namespace mentry::bench
