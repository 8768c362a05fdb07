// A fault of the program's own (a bad memory access, say) is told as one even after the line is
// on the disk: the run ends by that signal, not as if it had ended well, and the terminal is
// given back. The fault is a signal that the system call tracer delivers at the first call after
// the data file's fsync.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <map>
#include <string>

#include "program/MonsterRun.h"
#include "support/PipeRun.h"
#include "support/Tracing.h"

namespace mentry::test {
namespace {

const std::string kLine = "Peikko,peikkoon,P,2,1,1,1,1,1,1,1\r\n";
const std::string kTypedAhead = "Peikko\rpeikkoon\rP2\r1\r1\r1\r1\r1\r1\r1\r";
// The sanitizers' leak check cannot run under a tracer and would fail a traced run.
const char* const kNoLeakCheck = "ASAN_OPTIONS=detect_leaks=0";

// The name of the call after the first fsync in a trace, and which call of that name it is.
std::pair<std::string, int> callAfterTheFsync(const std::string& traceFile) {
    std::ifstream in(traceFile);
    std::map<std::string, int> seen;
    bool synced = false;
    for (std::string line; std::getline(in, line);) {
        const std::size_t start = line.find_first_not_of(' ', line.find(' '));
        const std::size_t open = line.find('(', start);
        if (start == std::string::npos || open == std::string::npos) continue;
        const std::string name = line.substr(start, open - start);
        if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) continue;
        const int occurrence = ++seen[name];
        if (synced) return {name, occurrence};
        synced = name == "fsync";
    }
    return {"", 0};
}

void typeAhead(PtyScreen& screen) {
    ASSERT_TRUE(screen.waitForText(kNamePromptUtf8)) << screen.screenText();
    screen.waitQuiet(30);
    screen.send(kTypedAhead);
}

TEST(FaultAfterTheLine, EndsTheRunByItsSignal) {
    if (!straceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
    std::pair<std::string, int> call;
    {
        TempDir dir;
        PtyScreen screen({"strace", "-f", "-qq", "-o", dir.filePath("trace"), MENTRY_BINARY},
                         PtyOptions{.env = {kNoLeakCheck}, .workDir = dir.path()});
        typeAhead(screen);
        ASSERT_EQ(screen.waitExit(), 0);
        call = callAfterTheFsync(dir.filePath("trace"));
    }
    ASSERT_FALSE(call.first.empty());
    TempDir dir;
    // No core file: the tracer ends itself by the signal that ended the program.
    PtyScreen screen({"prlimit", "--core=0", "strace", "-f", "-qq", "-o", "/dev/null", "-e",
                      "inject=" + call.first + ":signal=" + std::to_string(SIGSEGV) +
                          ":when=" + std::to_string(call.second),
                      MENTRY_BINARY},
                     PtyOptions{.env = {kNoLeakCheck}, .workDir = dir.path()});
    typeAhead(screen);
    EXPECT_EQ(screen.waitExit(), 128 + SIGSEGV) << "at " << call.first << " " << call.second;
    EXPECT_TRUE(screen.terminalRestored());
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kLine);
}

}  // namespace
}  // namespace mentry::test
