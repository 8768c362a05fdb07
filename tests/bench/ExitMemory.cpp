#include "bench/ExitMemory.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "support/ChildProcess.h"

namespace mentry::bench {
namespace {

long vmHwmKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// From the stop at the exec to the stop at the exit, where the image is still whole.
long followToExit(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return -1;
    ptrace(PTRACE_SETOPTIONS, pid, 0, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
    int deliver = 0;
    long peak = -1;
    for (;;) {
        if (ptrace(PTRACE_CONT, pid, 0, deliver) != 0) return -1;
        deliver = 0;
        if (waitpid(pid, &status, 0) != pid) return -1;
        if (WIFEXITED(status) || WIFSIGNALED(status)) return peak;
        if (!WIFSTOPPED(status)) continue;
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
    std::vector<std::string> args = argv;
    std::vector<std::string> env = test::childEnvironment({"LANG=C.UTF-8", "LC_ALL=C.UTF-8"}, {});
    std::vector<char*> argp = test::execVector(args);
    std::vector<char*> envp = test::execVector(env);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const int in = open(stdinFile.c_str(), O_RDONLY);
        const int out = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0 || chdir(workDir.c_str()) != 0) _exit(126);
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
    const long peak = followToExit(pid);
    if (peak < 0) {
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    return peak;
}

}  // namespace mentry::bench
