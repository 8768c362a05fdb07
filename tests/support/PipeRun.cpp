/*
 * Runs a child on three pipes and gathers what it writes until both its output streams reach end
 * of file or the deadline passes. One poll loop serves all three pipes, so a child that fills its
 * output before reading its input cannot deadlock with the test. A descriptor set to -1 means
 * closed throughout: closeFd() puts it there, poll() skips it, and the loop ends once both read
 * ends have it. The child is reaped only after the loop.
 */
#include "support/PipeRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "support/ChildProcess.h"

namespace mentry::test {
namespace {

struct Pipe {
    int read = -1, write = -1;
    Pipe() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::strerror(errno));
        read = fds[0];
        write = fds[1];
    }
};

// Resetting the caller's variable makes a second close harmless, so the closes after the loop need
// not know which ends are already gone.
void closeFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Appends what is readable from `fd`; closes it at its end of file.
void collect(int& fd, std::string& into) {
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
        into.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
        closeFd(fd);
    }
}

// Feeds what the pipe takes of the rest of `input`; closes it when all is written or refused.
void feed(int& fd, const std::string& input, std::size_t& sent) {
    // If the pipe takes 65536 of 100000 bytes, sent becomes 65536 and the next call offers the
    // remaining 34464.
    const ssize_t n = ::write(fd, input.data() + sent, input.size() - sent);
    if (n > 0) sent += static_cast<std::size_t>(n);
    if ((n < 0 && errno != EINTR && errno != EAGAIN) || sent == input.size()) closeFd(fd);
}

}  // namespace

PipeResult runWithPipes(std::vector<std::string> argv, const std::string& input,
                        const std::string& workDir, const std::vector<std::string>& env,
                        int timeoutMs) {
    if (argv.empty()) throw std::invalid_argument("runWithPipes: empty argv");
    std::vector<std::string> environment =
        childEnvironment({"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "LANGUAGE"}, env);
    std::vector<char*> argp = execVector(argv);
    std::vector<char*> envp = execVector(environment);
    Pipe in;
    Pipe out;
    Pipe err;

    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error(std::strerror(errno));
    if (pid == 0) {
        dup2(in.read, STDIN_FILENO);
        dup2(out.write, STDOUT_FILENO);
        dup2(err.write, STDERR_FILENO);
        if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(126);
        resetSignalsForExec();
        execvpe(argp[0], argp.data(), envp.data());
        _exit(127);
    }
    // While the parent held a write end of out or err, their end of file would never arrive and
    // the loop would run to its deadline.
    closeFd(in.read);
    closeFd(out.write);
    closeFd(err.write);
    // A blocking write of a large input would stall here while the child stalls on output nobody
    // reads.
    fcntl(in.write, F_SETFL, fcntl(in.write, F_GETFL) | O_NONBLOCK);
    // A child that stops reading must not kill the test with SIGPIPE.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);

    PipeResult result{-1, {}, {}};
    std::size_t sent = 0;
    if (input.empty()) closeFd(in.write);
    const long long deadline = nowMs() + timeoutMs;
    bool timedOut = false;
    while (out.read >= 0 || err.read >= 0) {
        const long long left = deadline - nowMs();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd fds[3] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}, {in.write, POLLOUT, 0}};
        // A timeout or an interrupted poll goes back to the deadline check.
        if (poll(fds, 3, static_cast<int>(left)) <= 0) continue;
        if (fds[0].revents != 0) collect(out.read, result.out);
        if (fds[1].revents != 0) collect(err.read, result.err);
        if (fds[2].revents != 0) feed(in.write, input, sent);
    }
    closeFd(in.write);
    closeFd(out.read);
    closeFd(err.read);
    sigaction(SIGPIPE, &previous, nullptr);

    // The kill comes before waitpid(), which would otherwise wait for the child's own end.
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitCode = timedOut ? -1 : exitCodeOf(status);
    return result;
}

}  // namespace mentry::test
