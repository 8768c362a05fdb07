// Signals delivered by the system call tracer at each system call of a run's start and end on a
// terminal: whichever call a signal meets, the terminal comes back as it was before the run, and
// a stop that does not happen leaves the run in raw mode, going on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "program/MonsterRun.h"
#include "support/PipeRun.h"
#include "support/Tracing.h"

namespace mentry::test {
namespace {

const std::vector<std::string> kNumberPrompts = {
    "Maximi kestopisteet:", "Minimi kestopisteet:", "Maximi panssari:", "Minimi panssari:",
    "Maximi vahinko:",      "Minimi vahinko:",      kAccuracyPromptUtf8};
const std::string kLine = "Peikko,peikkoon,P,2,1,1,1,1,1,1,1\r\n";

// A system call of a recorded run: its name, and which call of that name it is (from 1).
struct Call {
    std::string name;
    int occurrence = 0;
};

// The tracer in front of the program: `signal` at `call`, or (with no call) a record of every
// call in `traceFile`.
std::vector<std::string> traced(int signal, const Call& call, const std::string& traceFile) {
    std::vector<std::string> argv{"/usr/bin/strace", "-f", "-qq"};
    if (call.occurrence > 0) {
        argv.insert(argv.end(), {"-o", "/dev/null", "-e",
                                 "inject=" + call.name + ":signal=" + std::to_string(signal) +
                                     ":when=" + std::to_string(call.occurrence)});
    } else {
        argv.insert(argv.end(), {"-o", traceFile});
    }
    argv.push_back(MENTRY_BINARY);
    return argv;
}

// The leak check of a sanitized build refuses to run under a tracer, and would fail the run.
PtyOptions tracedOptions(const TempDir& dir) {
    return PtyOptions{.env = {"ASAN_OPTIONS=detect_leaks=0"}, .workDir = dir.path()};
}

// The system calls of a recorded run, in order, each as a line of the record and a call.
struct Recorded {
    std::vector<std::string> lines;
    std::vector<Call> calls;
};

Recorded recordedCalls(const std::string& traceFile) {
    std::ifstream in(traceFile);
    Recorded recorded;
    std::map<std::string, int> seen;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("+++") != std::string::npos || line.find("---") != std::string::npos)
            continue;
        // "PID name(arguments) = result"
        const std::size_t start = line.find(' ');
        const std::size_t open = line.find('(');
        if (start == std::string::npos || open == std::string::npos || open < start) continue;
        std::string name = line.substr(start, open - start);
        name.erase(0, name.find_first_not_of(' '));
        recorded.lines.push_back(line);
        recorded.calls.push_back(Call{name, ++seen[name]});
    }
    return recorded;
}

// Answers every question as long as the run goes on; stops driving once it has ended.
void driveWholeDialogue(PtyScreen& screen) {
    const auto answerIfAsked = [&](const std::string& prompt, const std::string& text) {
        if (!screen.waitForText(prompt)) return false;
        screen.waitQuiet(30);
        screen.send(text);
        return true;
    };
    if (!answerIfAsked(kNamePromptUtf8, "Peikko\r")) return;
    if (!answerIfAsked(kInflectedPromptUtf8, "peikkoon\r")) return;
    if (!answerIfAsked(kGlyphPromptUtf8, "P")) return;
    if (!answerIfAsked(kColourPromptUtf8, "2\r")) return;
    for (const std::string& prompt : kNumberPrompts) {
        if (!answerIfAsked(prompt, "1\r")) return;
    }
}

void driveBreak(PtyScreen& screen) {
    if (!screen.waitForText(kNamePromptUtf8)) return;
    screen.waitQuiet(30);
    screen.send("\x03");
    if (!screen.waitForText("Hit any key to return to system")) return;
    screen.waitQuiet(30);
    screen.send("x");
}

struct Ending {
    const char* name;
    std::function<void(PtyScreen&)> drive;
    bool fileIsDirectory;  // MONSTERS.DAT cannot be opened: the run ends in its error report
};

void prepare(const TempDir& dir, const Ending& ending) {
    if (ending.fileIsDirectory) {
        ASSERT_EQ(::mkdir(dir.filePath("MONSTERS.DAT").c_str(), 0755), 0);
    }
}

// The calls of the end of a recorded run: those after the last key is read, or for a run that
// reads none, after its first output.
std::vector<Call> endCalls(const Ending& ending) {
    TempDir dir;
    prepare(dir, ending);
    const std::string traceFile = dir.filePath("trace");
    PtyScreen screen(traced(0, {}, traceFile), tracedOptions(dir));
    ending.drive(screen);
    screen.waitExit();
    const Recorded recorded = recordedCalls(traceFile);
    std::size_t from = 0;
    for (std::size_t i = 0; i < recorded.lines.size(); ++i) {
        const std::string& line = recorded.lines[i];
        if (line.find(" read(0,") != std::string::npos ||
            (from == 0 && line.find(" write(1,") != std::string::npos))
            from = i + 1;
    }
    return {recorded.calls.begin() + static_cast<std::ptrdiff_t>(from), recorded.calls.end()};
}

const Ending kEndings[] = {
    {"a whole dialogue", driveWholeDialogue, false},
    {"an error report", [](PtyScreen&) {}, true},
    {"a break", driveBreak, false},
};

TEST(TerminalSignalSteps, AnEndingSignalOrAContinueDuringTheEndLeavesTheTerminalAsItWas) {
    if (!straceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
    for (const Ending& ending : kEndings) {
        const std::vector<Call> calls = endCalls(ending);
        ASSERT_GT(calls.size(), 5u) << ending.name;
        // At each call a continue, and one of the ending signals in turn: each meets every kind
        // of call of the end, at a run apiece rather than four.
        const int endingSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1};
        for (std::size_t step = 0; step < calls.size(); ++step) {
            const Call& call = calls[step];
            for (int signal : {endingSignals[step % 4], SIGCONT}) {
                TempDir dir;
                prepare(dir, ending);
                PtyScreen screen(traced(signal, call, ""), tracedOptions(dir));
                ending.drive(screen);
                const int status = screen.waitExit();
                const std::string where = std::string(ending.name) + ", signal " +
                                          std::to_string(signal) + " at " + call.name + " " +
                                          std::to_string(call.occurrence) + ", status " +
                                          std::to_string(status);
                EXPECT_NE(status, -1) << where;
                EXPECT_TRUE(screen.termiosRestored()) << where;
                EXPECT_TRUE(screen.modes().autowrap()) << where;
                EXPECT_TRUE(screen.modes().cursorVisible()) << where;
            }
        }
    }
}

// A file under /proc, empty once the process is gone (which it may be at any moment).
std::string procFile(pid_t pid, const std::string& name) {
    const int fd = ::open(("/proc/" + std::to_string(pid) + "/" + name).c_str(), O_RDONLY);
    if (fd < 0) return {};
    char buffer[1024];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string{};
}

// The job of `pid` that the tracer runs: its one descendant without children of its own.
pid_t leafDescendant(pid_t pid) {
    for (;;) {
        const std::string children = procFile(pid, "task/" + std::to_string(pid) + "/children");
        const pid_t child = static_cast<pid_t>(std::atoi(children.c_str()));
        if (child <= 0) return pid;
        pid = child;
    }
}

char processState(pid_t pid) {
    const std::string text = procFile(pid, "stat");
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

// Stopped by a signal, not for a moment by the tracer at one of its calls: still stopped a
// while later.
bool staysStopped(pid_t pid) {
    for (int look = 0; look < 3; ++look) {
        const char state = processState(pid);
        if (state != 'T' && state != 't') return false;
        ::usleep(10000);
    }
    return true;
}

// The calls of start-up: those before the first screen, and a few after it.
std::vector<Call> startUpCalls() {
    TempDir dir;
    const std::string traceFile = dir.filePath("trace");
    PtyScreen screen(traced(0, {}, traceFile), tracedOptions(dir));
    screen.waitForText(kNamePromptUtf8);
    screen.signal(SIGTERM);
    screen.waitExit();
    const Recorded recorded = recordedCalls(traceFile);
    // The program's own start-up, from its first look at its standard streams: what comes
    // before is the loader's.
    std::size_t begin = recorded.lines.size();
    for (std::size_t i = 0; i < recorded.lines.size(); ++i) {
        if (begin == recorded.lines.size() && recorded.lines[i].find(" poll(") != std::string::npos)
            begin = i;
        if (recorded.lines[i].find(" write(1,") == std::string::npos) continue;
        const std::size_t end = std::min(i + 3, recorded.calls.size());
        return {recorded.calls.begin() + static_cast<std::ptrdiff_t>(std::min(begin, end)),
                recorded.calls.begin() + static_cast<std::ptrdiff_t>(end)};
    }
    return {};
}

// Run straight from a terminal, the process group has no job-control shell and a stop does not
// happen; under a shell it does, and the shell brings the job back (here the test stands in for
// the shell's fg: the tracer, not the job, is the shell's child). Either way the dialogue
// completes in raw mode: Enter ends each answer.
TEST(TerminalSignalSteps, AStopAtAnyCallOfStartUpLeavesADialogueThatCompletes) {
    if (!straceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
    const std::vector<Call> calls = startUpCalls();
    ASSERT_GT(calls.size(), 5u);
    for (bool underShell : {false, true}) {
        for (const Call& call : calls) {
            TempDir dir;
            std::vector<std::string> argv = traced(SIGTSTP, call, "");
            if (underShell) argv.insert(argv.begin(), JOB_SHELL);
            PtyScreen screen(argv, tracedOptions(dir));
            const std::string where = std::string(underShell ? "under a shell" : "orphaned") +
                                      ", stop at " + call.name + " " +
                                      std::to_string(call.occurrence);
            const auto continueWhenStopped = [&] {
                const pid_t job = leafDescendant(screen.pid());
                if (job != screen.pid() && staysStopped(job)) ::kill(job, SIGCONT);
            };
            const auto answerWhenAsked = [&](const std::string& prompt, const std::string& text) {
                const bool asked = screen.waitFor([&] {
                    if (underShell) continueWhenStopped();
                    return screen.screenText().find(prompt) != std::string::npos;
                });
                // Typed once the screen has settled: keys typed while the stop has the terminal
                // given back are the terminal's own line editing's, not the program's.
                screen.waitQuiet(50);
                if (underShell) {
                    continueWhenStopped();
                    screen.waitQuiet(50);
                }
                screen.send(text);
                return asked;
            };
            ASSERT_TRUE(answerWhenAsked(kNamePromptUtf8, "Peikko\r")) << where;
            // Past the first answer start-up is over: the rest is typed as soon as it is asked.
            answer(screen, kInflectedPromptUtf8, "peikkoon");
            ASSERT_TRUE(screen.waitForText(kGlyphPromptUtf8)) << where;
            screen.send("P");
            answer(screen, kColourPromptUtf8, "2");
            for (const std::string& prompt : kNumberPrompts)
                answer(screen, prompt, "1");
            EXPECT_EQ(screen.waitExit(), 0) << where;
            EXPECT_TRUE(screen.terminalRestored()) << where;
            EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kLine) << where;
        }
    }
}

}  // namespace
}  // namespace mentry::test
