/*
 * Forks a child that redirects its standard streams, asks to be traced and execs, while the parent
 * hands its pid to the callback. A callback that returns zero or more must have reaped the child
 * itself, since only a negative figure leads to the kill and wait here.
 */
#include "bench/TracedRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "support/ChildProcess.h"

namespace mentry::bench {

long tracedRun(const std::vector<std::string>& argv, const std::string& stdinFile,
               const std::string& workDir, const std::function<long(pid_t)>& follow) {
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
        // From here on a successful exec stops the child with SIGTRAP, which is the stop the
        // callback waits for first.
        if (ptrace(PTRACE_TRACEME, 0, 0, 0) != 0) _exit(125);
        execvpe(argp[0], argp.data(), envp.data());
        _exit(127);
    }
    const long figure = follow(pid);
    if (figure < 0) {
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    return figure;
}

}  // namespace mentry::bench
