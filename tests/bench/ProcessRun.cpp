/*
 * Runs a command once as a child process, with standard input from a file and both outputs
 * captured, and measures wall time and peak memory. The parent drains the two pipes together until
 * both end or the deadline passes, and only then reaps the child, so a child that fills one pipe
 * can't block for good. A descriptor of -1 means "closed" throughout.
 */
#include "bench/ProcessRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "bench/BenchStats.h"
#include "support/ChildProcess.h"

namespace mentry::bench {
namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

void closeFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Appends what is readable; closes the descriptor at its end of file.
void collect(int& fd, std::string& into) {
    // An interrupted read leaves the descriptor open, so the next poll round tries again.
    char buffer[8192];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
        into.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
        closeFd(fd);
    }
}

// Reads both pipes to their ends; false when the deadline came first.
bool drain(int& outFd, int& errFd, ProcessResult& result, long long deadlineUs) {
    while (outFd >= 0 || errFd >= 0) {
        // Rounds down: with 900 us left this is 0 and counts as the deadline.
        const long long leftMs = (deadlineUs - nowUs()) / 1000;
        if (leftMs <= 0) return false;
        // poll skips a negative descriptor and leaves its revents 0, so a finished pipe needs no
        // special case.
        pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
        if (poll(fds, 2, static_cast<int>(leftMs)) <= 0) continue;
        // Any event counts, not just POLLIN: a hang-up without data must reach read to be seen as
        // end of file.
        if (fds[0].revents != 0) collect(outFd, result.out);
        if (fds[1].revents != 0) collect(errFd, result.err);
    }
    return true;
}

}  // namespace

std::string onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string directories = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= directories.size()) {
        std::size_t end = directories.find(':', start);
        if (end == std::string::npos) end = directories.size();
        const std::string candidate = directories.substr(start, end - start) + "/" + name;
        // An empty PATH entry has end == start and is skipped.
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return name;
}

ProcessResult runRedirected(const std::vector<std::string>& argv, const std::string& stdinFile,
                            const std::string& workDir, int timeoutMs) {
    std::vector<std::string> args = argv;
    std::vector<std::string> env = test::childEnvironment({"LANG=C.UTF-8", "LC_ALL=C.UTF-8"}, {});
    std::vector<char*> argp = test::execVector(args);
    std::vector<char*> envp = test::execVector(env);
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) fail("pipe");

    ProcessResult result;
    const long long start = nowUs();
    const pid_t pid = fork();
    if (pid < 0) fail("fork");
    if (pid == 0) {
        // Opened before the chdir, so a relative stdinFile is resolved against the caller's
        // directory.
        const int in = open(stdinFile.c_str(), O_RDONLY);
        if (in < 0 || dup2(in, STDIN_FILENO) < 0) _exit(126);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        if (chdir(workDir.c_str()) != 0) _exit(126);
        test::resetSignalsForExec();
        execvpe(argp[0], argp.data(), envp.data());
        _exit(127);
    }
    // While the parent held a write end, the pipes would never report end of file.
    close(out[1]);
    close(err[1]);
    const bool finished = drain(out[0], err[0], result, start + timeoutMs * 1000LL);
    closeFd(out[0]);
    closeFd(err[0]);
    if (!finished) kill(pid, SIGKILL);

    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    result.wallUs = nowUs() - start;
    result.exitCode = finished ? test::exitCodeOf(status) : -1;
    result.maxRssKiB = usage.ru_maxrss;
    return result;
}

}  // namespace mentry::bench
