// An edit whose file changes while its questions are asked, and one killed at each system call:
// the new line goes in only in place of the line the answers were given for, and the file is at
// every moment the old one or the new one, whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <sstream>

#include "program/MonsterRun.h"
#include "removal/RemovalRun.h"
#include "support/Tracing.h"

namespace mentry::test {
namespace {

// Line 2 (Örkki) with 30 maximum hit points.
const std::string kEditedOrkki = "\x99rkki,\x94rkkiin,o,4,30,3,1,0,2,1,5\n";
// Every answer of that edit but the last one (the accuracy, kept by an empty line).
const std::string kAllButTheLastAnswer = "\n\n\n\n30\n\n\n\n\n\n";

// The edit of line 2 from a pipe, waiting at its last question.
std::unique_ptr<PtyScreen> editWaitingAtTheLastQuestion(const TempDir& dir) {
    PtyOptions options;
    options.workDir = dir.path();
    options.stdinFromPipe = true;
    options.stdoutToPipe = true;
    auto screen = std::make_unique<PtyScreen>(
        std::vector<std::string>{MENTRY_BINARY, "--edit-line", "2"}, options);
    screen->sendInput(kAllButTheLastAnswer);
    EXPECT_TRUE(screen->waitFor([&] {
        return screen->output().find("Osumatarkkuus (1-10): ") != std::string::npos;
    })) << screen->output();
    return screen;
}

int answerTheLastQuestion(PtyScreen& screen) {
    screen.sendInput("\n");
    screen.closeInput();
    return screen.waitExit();
}

struct MeanwhileCase {
    const char* name;
    std::string fileMeanwhile;  // what another program leaves in MONSTERS.DAT
};

// Changed, removed, or moved up by a removal of the line before it: nothing is written, and the
// new line is on standard error whole.
TEST(EditFaults, ALineChangedRemovedOrMovedMeanwhileStopsTheEdit) {
    const MeanwhileCase cases[] = {
        {"changed", fileWithout(0).replace(kLines[0].size() + 6, 1, "i")},
        {"removed", fileWithout(2)},
        {"moved", fileWithout(1)},
    };
    for (const MeanwhileCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", wholeFile());
        auto screen = editWaitingAtTheLastQuestion(dir);
        dir.writeFile("MONSTERS.DAT", c.fileMeanwhile);
        EXPECT_EQ(answerTheLastQuestion(*screen), 1);
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), c.fileMeanwhile);
        EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"MONSTERS.DAT"});
        EXPECT_NE(screen->ptyOutput().find(
                      "monster-entry: MONSTERS.DAT: line 2 was changed by another program while "
                      "the dialogue ran; nothing was changed; the new line:\r\n"
                      "MONSTERS.DAT:2: Örkki,örkkiin,o,4,30,3,1,0,2,1,5\r\n"),
                  std::string::npos)
            << screen->ptyOutput();
        EXPECT_NE(screen->output().find("Hirviötä ei muutettu."), std::string::npos);
    }
}

// A run of the dialogue that adds a line meanwhile does not stop the edit; its line stays.
TEST(EditFaults, ALineAppendedMeanwhileLetsTheEditThrough) {
    TempDir dir;
    const std::string file = kLines[0] + kLines[1];
    dir.writeFile("MONSTERS.DAT", file);
    auto screen = editWaitingAtTheLastQuestion(dir);
    const PipeResult added = runWithPipes({MENTRY_BINARY}, peikkoAnswers("\n"), dir.path());
    ASSERT_EQ(added.exitCode, 0) << added.err;
    EXPECT_EQ(answerTheLastQuestion(*screen), 0) << screen->ptyOutput();
    const std::string appended = kLines[0];  // the Peikko line, as the dialogue writes it
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kLines[0] + kEditedOrkki + appended);
    EXPECT_EQ(dir.readFile("MONSTERS.BAK"), file + appended);
}

PipeResult tracedEdit(const TempDir& dir, const std::vector<std::string>& strace) {
    std::vector<std::string> argv{"strace", "-qq"};
    argv.insert(argv.end(), strace.begin(), strace.end());
    for (const char* argument : {MENTRY_BINARY, "--edit-line", "2"})
        argv.push_back(argument);
    return runWithPipes(argv, kAllButTheLastAnswer + "\n", dir.path(), kTracedEnvironment);
}

// From the first system call that opens the file again to write the new line.
std::vector<std::string> systemCallsOfTheWrite() {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", wholeFile());
    const PipeResult run = tracedEdit(dir, {"-o", dir.filePath("calls")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> calls;
    std::istringstream lines(dir.readFile("calls"));
    int opened = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("\"MONSTERS.DAT\"") != std::string::npos && line.starts_with("openat"))
            ++opened;
        const std::size_t paren = line.find('(');
        // The file is opened once to choose the line, once more to write it.
        if (opened >= 2 && paren != std::string::npos && paren > 0)
            calls.push_back(line.substr(0, paren));
    }
    return calls;
}

// Every system call of the write, the new files' writes and fsyncs and the renames among them.
TEST(EditFaults, AKillAtAnySystemCallOfTheWriteLeavesTheOldFileOrTheNewOneWhole) {
    if (!straceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
    const std::vector<std::string> calls = systemCallsOfTheWrite();
    for (const char* needed : {"write", "fsync", "rename"}) {
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const std::string& call) {
            return call.starts_with(needed);
        })) << needed;
    }
    // Counted from the start of the run: the calls of the same name before the write come first.
    std::map<std::string, int> before;
    {
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", wholeFile());
        tracedEdit(dir, {"-o", dir.filePath("calls")});
        std::istringstream lines(dir.readFile("calls"));
        int opened = 0;
        for (std::string line; std::getline(lines, line) && opened < 2;) {
            if (line.find("\"MONSTERS.DAT\"") != std::string::npos && line.starts_with("openat"))
                ++opened;
            const std::size_t paren = line.find('(');
            if (opened < 2 && paren != std::string::npos && paren > 0)
                ++before[line.substr(0, paren)];
        }
    }
    const std::string edited =
        fileWithout(0).replace(kLines[0].size(), kLines[1].size(), kEditedOrkki);
    std::map<std::string, int> seen = before;
    int killed = 0;
    for (const std::string& call : calls) {
        const int when = ++seen[call];
        const std::string where = call + " #" + std::to_string(when);
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", wholeFile());
        const PipeResult run =
            tracedEdit(dir, {"-o", "/dev/null", "-e",
                             "inject=" + call + ":signal=SIGKILL:when=" + std::to_string(when)});
        if (run.exitCode == 128 + SIGKILL) ++killed;
        ASSERT_TRUE(dir.exists("MONSTERS.DAT")) << where;
        const std::string now = dir.readFile("MONSTERS.DAT");
        EXPECT_TRUE(now == wholeFile() || now == edited) << where << ": " << now;
        if (dir.exists("MONSTERS.BAK")) {
            EXPECT_EQ(dir.readFile("MONSTERS.BAK"), wholeFile()) << where;
        }
    }
    EXPECT_GT(killed, 15);
}

}  // namespace
}  // namespace mentry::test
