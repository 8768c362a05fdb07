// A stand-in for a job-control shell, run as the session leader on a pseudo-terminal: it starts
// its arguments as a job in a process group of its own in the foreground, and moves that job as
// a shell's commands do, on signals from the test:
//   SIGUSR1  stop the job (as Ctrl+Z in the shell) and take the terminal back;
//   SIGUSR2  continue it in the background (bg);
//   SIGURG   bring it to the foreground and continue it (fg).
// Each change of the job it sees is written to the terminal as "<stopped N>" (N the signal that
// stopped it); it ends with the job's exit code once the job ends.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

void say(const std::string& text) {
    ssize_t ignored = ::write(STDOUT_FILENO, text.data(), text.size());
    (void)ignored;
}

}  // namespace

int main(int, char** argv) {
    sigset_t handled;
    sigemptyset(&handled);
    for (int signal : {SIGUSR1, SIGUSR2, SIGURG, SIGCHLD, SIGTTOU, SIGTTIN})
        sigaddset(&handled, signal);
    sigprocmask(SIG_BLOCK, &handled, nullptr);
    pid_t job = fork();
    if (job == 0) {
        setpgid(0, 0);
        tcsetpgrp(STDIN_FILENO, getpgrp());
        sigprocmask(SIG_UNBLOCK, &handled, nullptr);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    setpgid(job, job);
    tcsetpgrp(STDIN_FILENO, job);
    for (;;) {
        int signal = 0;
        sigwait(&handled, &signal);
        if (signal == SIGUSR1) {
            kill(-job, SIGTSTP);
        } else if (signal == SIGUSR2) {
            kill(-job, SIGCONT);
        } else if (signal == SIGURG) {
            tcsetpgrp(STDIN_FILENO, job);
            kill(-job, SIGCONT);
        } else if (signal == SIGCHLD) {
            int status = 0;
            while (waitpid(job, &status, WNOHANG | WUNTRACED) == job) {
                if (WIFSTOPPED(status)) {
                    tcsetpgrp(STDIN_FILENO, getpgrp());
                    say("<stopped " + std::to_string(WSTOPSIG(status)) + ">");
                } else if (WIFEXITED(status)) {
                    return WEXITSTATUS(status);
                } else if (WIFSIGNALED(status)) {
                    return 128 + WTERMSIG(status);
                }
            }
        }
    }
}
