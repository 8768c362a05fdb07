/*
 * Starts a command on the slave side of a new pseudo-terminal and reads the master side until the
 * wanted bytes turn up. The constructor prepares the terminal, the arguments and the environment
 * before it takes the fork time that waitFor later subtracts. What is read gathers in output_
 * across calls, so a later wait also finds text that came earlier.
 */
#include "bench/PtyLaunch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "bench/BenchStats.h"
#include "support/ChildProcess.h"

namespace mentry::bench {
namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

PtyLaunch::PtyLaunch(std::vector<std::string> argv, const std::string& workDir) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) fail("posix_openpt");
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0) fail("ptsname_r");
    slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) fail("open slave");
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ioctl(master_, TIOCSWINSZ, &size);
    std::vector<std::string> env = test::childEnvironment(
        {"TERM=xterm-256color", "COLORTERM", "LANG=C.UTF-8", "LC_ALL=C.UTF-8"}, {});
    std::vector<char*> argp = test::execVector(argv);
    std::vector<char*> envp = test::execVector(env);

    forkUs_ = nowUs();
    pid_ = fork();
    if (pid_ < 0) fail("fork");
    if (pid_ == 0) {
        if (!test::attachToTerminal(name)) _exit(126);
        if (chdir(workDir.c_str()) != 0) _exit(126);
        test::resetSignalsForExec();
        execvpe(argp[0], argp.data(), envp.data());
        _exit(127);
    }
    // The child holds the terminal alone: once it ends, reading the master ends too.
    close(slave_);
    slave_ = -1;
}

PtyLaunch::~PtyLaunch() {
    if (pid_ > 0) {
        // The negative pid signals the whole process group led by the child; the second kill
        // reaches the child itself if it does not lead a group yet.
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
        while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
}

double PtyLaunch::waitFor(std::string_view bytes, int timeoutMs) {
    const long long deadline = nowUs() + timeoutMs * 1000LL;
    // The whole output is searched each time, so bytes split between two reads are still found.
    while (output_.find(bytes) == std::string::npos) {
        const long long left = deadline - nowUs();
        if (left <= 0) return -1;
        pollfd watched{master_, POLLIN, 0};
        // The added millisecond keeps the last wait from becoming 0: with 500 microseconds left,
        // poll waits 1 ms instead of spinning.
        if (poll(&watched, 1, static_cast<int>(left / 1000) + 1) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) return -1;
        output_.append(buffer, static_cast<std::size_t>(n));
    }
    return static_cast<double>(nowUs() - forkUs_);
}

}  // namespace mentry::bench
