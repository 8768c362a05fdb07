/*
 * Prepares a child's environment and argument vector, sets up its signals and terminal, and turns
 * its wait status into one number. The environment is layered: inherited entries first, then
 * defaults, then overrides, where a later layer wins by name.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace mentry::test {
namespace {

// Without a '=' find gives npos, and the whole entry is the name.
std::string nameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

void apply(std::vector<std::string>& env, const std::string& entry) {
    const std::string name = nameOf(entry);
    // Removing before adding keeps a name from appearing twice; a bare name stops after the
    // removal.
    std::erase_if(env, [&](const std::string& e) { return nameOf(e) == name; });
    if (entry.find('=') != std::string::npos) env.push_back(entry);
}

}  // namespace

std::vector<std::string> childEnvironment(const std::vector<std::string>& defaults,
                                          const std::vector<std::string>& overrides) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        env.emplace_back(*e);
    for (const auto& entry : defaults)
        apply(env, entry);
    for (const auto& entry : overrides)
        apply(env, entry);
    return env;
}

std::vector<char*> execVector(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    // One extra place for the null pointer that ends the vector. The pointers hold only while the
    // strings are neither changed nor destroyed.
    pointers.reserve(strings.size() + 1);
    for (auto& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

int exitCodeOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    // A child killed by signal 9 gives 137.
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return -1;
}

void resetSignalsForExec() {
    // An ignored signal stays ignored across exec; the program must start as from a shell.
    for (int sig = 1; sig < NSIG; ++sig)
        ::signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

bool attachToTerminal(const char* ttyName) {
    // Must come first: only a session leader without a terminal can take one as its controlling
    // terminal.
    setsid();
    const int tty = open(ttyName, O_RDWR);
    if (tty < 0) return false;
    ioctl(tty, TIOCSCTTY, 0);
    dup2(tty, STDIN_FILENO);
    dup2(tty, STDOUT_FILENO);
    dup2(tty, STDERR_FILENO);
    // If open returned 0, 1 or 2, that descriptor is now a standard stream and must stay open.
    if (tty > STDERR_FILENO) close(tty);
    return true;
}

long long nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace mentry::test
