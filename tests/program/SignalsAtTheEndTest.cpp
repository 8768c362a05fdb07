// Signals delivered by the system call tracer at each call of a run, from the first typed key on:
// SIGINT ends the run as SIGTERM does, also while typed keys wait, and from the moment the line
// is on the disk no signal changes how the run ended (status 0, the line in the file).
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "program/MonsterRun.h"
#include "support/PipeRun.h"
#include "support/Tracing.h"

namespace mentry::test {
namespace {

const std::string kLine = "Peikko,peikkoon,P,2,1,1,1,1,1,1,1\r\n";
const std::string kTypedAhead = "Peikko\rpeikkoon\rP2\r1\r1\r1\r1\r1\r1\r1\r";
// The sanitizers' leak check cannot run under a tracer and would fail a traced run.
const char* const kNoLeakCheck = "ASAN_OPTIONS=detect_leaks=0";

// A system call of a recorded run: its name, which call of that name it is (from 1), and the
// line the tracer wrote for it.
struct Call {
    std::string name;
    int occurrence = 0;
    std::string line;
};

std::vector<Call> recordedCalls(const std::string& traceFile) {
    std::ifstream in(traceFile);
    std::vector<Call> calls;
    std::map<std::string, int> seen;
    for (std::string line; std::getline(in, line);) {
        const std::size_t start = line.find_first_not_of(' ', line.find(' '));
        const std::size_t open = line.find('(', start);
        if (start == std::string::npos || open == std::string::npos) continue;
        const std::string name = line.substr(start, open - start);
        if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) continue;
        calls.push_back(Call{name, ++seen[name], line});
    }
    return calls;
}

std::vector<std::string> traced(const std::string& traceFile) {
    return {"strace", "-f", "-qq", "-o", traceFile, MENTRY_BINARY};
}

std::vector<std::string> injected(const Call& call, int signal) {
    return {"strace",
            "-f",
            "-qq",
            "-o",
            "/dev/null",
            "-e",
            "inject=" + call.name + ":signal=" + std::to_string(signal) +
                ":when=" + std::to_string(call.occurrence),
            MENTRY_BINARY};
}

// The calls from the one after `from` (the first that names it) to the end; `fsync` is the
// place of the data file's fsync among them.
struct Stretch {
    std::vector<Call> calls;
    std::size_t fsync = 0;
};

Stretch stretchAfter(const std::vector<Call>& calls, const std::string& from) {
    Stretch stretch;
    const auto first = std::find_if(calls.begin(), calls.end(), [&](const Call& call) {
        return call.line.find(from) != std::string::npos;
    });
    if (first == calls.end()) return stretch;
    stretch.calls.assign(first + 1, calls.end());
    const auto fsync = std::find_if(stretch.calls.begin(), stretch.calls.end(),
                                    [](const Call& call) { return call.name == "fsync"; });
    stretch.fsync = static_cast<std::size_t>(fsync - stretch.calls.begin());
    return stretch;
}

// Every answer typed at once at the first question: all of them wait while the screens go by.
void typeAhead(PtyScreen& screen) {
    if (!screen.waitForText(kNamePromptUtf8)) return;
    screen.waitQuiet(30);
    screen.send(kTypedAhead);
}

TEST(SignalsAtTheEnd, OnATerminalSigintEndsTheRunAndAfterTheLineNoSignalChangesItsEnd) {
    if (!straceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
    const PtyOptions options{.env = {kNoLeakCheck}};
    Stretch stretch;
    {
        TempDir dir;
        PtyOptions recording = options;
        recording.workDir = dir.path();
        PtyScreen screen(traced(dir.filePath("trace")), recording);
        typeAhead(screen);
        ASSERT_EQ(screen.waitExit(), 0);
        stretch = stretchAfter(recordedCalls(dir.filePath("trace")), " read(0,");
    }
    ASSERT_LT(stretch.fsync, stretch.calls.size());
    const int afterTheLine[] = {SIGINT, SIGTERM, SIGHUP, SIGUSR1};
    for (std::size_t step = 0; step < stretch.calls.size(); ++step) {
        const Call& call = stretch.calls[step];
        const bool lineStands = step > stretch.fsync;
        const int signal = lineStands ? afterTheLine[step % 4] : SIGINT;
        TempDir dir;
        PtyOptions run = options;
        run.workDir = dir.path();
        PtyScreen screen(injected(call, signal), run);
        typeAhead(screen);
        const int status = screen.waitExit();
        const std::string where = "signal " + std::to_string(signal) + " at " + call.name + " " +
                                  std::to_string(call.occurrence) + ": " + call.line;
        EXPECT_TRUE(screen.terminalRestored()) << where;
        if (lineStands) {
            EXPECT_EQ(status, 0) << where;
            EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kLine) << where;
        } else {
            EXPECT_EQ(status, 128 + SIGINT) << where;
            EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "") << where;
        }
    }
}

// Without a terminal the same: the signals sent to end a run and those that wait meanwhile.
TEST(SignalsAtTheEnd, RedirectedAfterTheLineNoSignalChangesItsEnd) {
    if (!straceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
    const std::string answers = "Peikko\npeikkoon\nP2\n1\n1\n1\n1\n1\n1\n1\n";
    Stretch stretch;
    {
        TempDir dir;
        TempDir traceDir;
        runWithPipes(traced(traceDir.filePath("trace")), answers, dir.path(), {kNoLeakCheck});
        stretch = stretchAfter(recordedCalls(traceDir.filePath("trace")), "fsync(");
    }
    ASSERT_GT(stretch.calls.size(), 3u);
    const int signals[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGUSR1, SIGALRM};
    for (std::size_t step = 0; step < stretch.calls.size(); ++step) {
        const Call& call = stretch.calls[step];
        const int signal = signals[step % std::size(signals)];
        TempDir dir;
        const PipeResult run =
            runWithPipes(injected(call, signal), answers, dir.path(), {kNoLeakCheck});
        const std::string where = "signal " + std::to_string(signal) + " at " + call.name + " " +
                                  std::to_string(call.occurrence) + ": " + call.line;
        EXPECT_EQ(run.exitCode, 0) << where << "\n" << run.err;
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kLine) << where;
    }
}

}  // namespace
}  // namespace mentry::test
