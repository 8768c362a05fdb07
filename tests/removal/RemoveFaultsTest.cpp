// A removal under attack: killed at each of its system calls, interrupted by signals, running
// while a dialogue is about to write its line, and waiting for a lock that another process holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <sstream>
#include <thread>

#include "program/MonsterRun.h"
#include "removal/RemovalRun.h"
#include "support/HeldLock.h"
#include "support/Tracing.h"

namespace mentry::test {
namespace {

// The system calls of one whole removal of line 2, in order, by name.
std::vector<std::string> systemCallsOfARemoval() {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", wholeFile());
    const std::string log = dir.filePath("calls");
    const PipeResult run =
        runWithPipes({"strace", "-qq", "-o", log, MENTRY_BINARY, "--remove-line", "2"}, "",
                     dir.path(), kTracedEnvironment);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return callNamesIn(dir.readFile("calls"));
}

// MONSTERS.DAT is there at every moment, and is either the old file or the new one, whole; a
// backup that is there is the whole old file.
void expectOldOrNewWhole(const TempDir& dir, const std::string& where) {
    ASSERT_TRUE(dir.exists("MONSTERS.DAT")) << where;
    const std::string file = dir.readFile("MONSTERS.DAT");
    EXPECT_TRUE(file == wholeFile() || file == fileWithout(2)) << where << ": " << file.size();
    if (dir.exists("MONSTERS.BAK")) {
        EXPECT_EQ(dir.readFile("MONSTERS.BAK"), wholeFile()) << where;
    }
}

PipeResult removalWithSignalAt(const TempDir& dir, const std::string& call, int when, int signal) {
    const std::string inject =
        "inject=" + call + ":signal=" + std::to_string(signal) + ":when=" + std::to_string(when);
    return runWithPipes(
        {"strace", "-qq", "-o", "/dev/null", "-e", inject, MENTRY_BINARY, "--remove-line", "2"}, "",
        dir.path(), kTracedEnvironment);
}

// Every system call of the run, the opening of the new files, their writes and fsyncs, the
// renames and the directory's fsync among them.
TEST(RemoveFaults, AKillAtAnySystemCallLeavesTheOldFileOrTheNewOneWhole) {
    if (!straceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
    const std::vector<std::string> calls = systemCallsOfARemoval();
    for (const char* needed : {"openat", "write", "fsync", "rename"}) {
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const std::string& call) {
            return call.starts_with(needed);
        })) << needed;
    }
    std::map<std::string, int> seen;
    int killed = 0;
    for (const std::string& call : calls) {
        const int when = ++seen[call];
        const std::string where = call + " #" + std::to_string(when);
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", wholeFile());
        const PipeResult run = removalWithSignalAt(dir, call, when, SIGKILL);
        if (run.exitCode == 128 + SIGKILL) ++killed;
        expectOldOrNewWhole(dir, where);
    }
    EXPECT_GT(killed, 20);
}

// A signal that ends the run waits until the new files have their names: the file is replaced
// and no new file is left behind under another name.
TEST(RemoveFaults, AnEndingSignalDuringTheReplacementLeavesNoNewFileBehind) {
    if (!straceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
    struct Point {
        const char* call;
        int when;
        int signal;
    };
    // The new file's mode, copy and fsync, the old file's fsync, the new file's rename, and the
    // directory's last fsync.
    for (const Point& point : {Point{"fchmod", 1, SIGTERM}, Point{"copy_file_range", 1, SIGQUIT},
                               Point{"fsync", 1, SIGINT}, Point{"fsync", 2, SIGINT},
                               Point{"renameat", 2, SIGHUP}, Point{"fsync", 4, SIGTERM}}) {
        const std::string where = std::string(point.call) + " #" + std::to_string(point.when);
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", wholeFile());
        const PipeResult run = removalWithSignalAt(dir, point.call, point.when, point.signal);
        EXPECT_EQ(run.exitCode, 128 + point.signal) << where;
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), fileWithout(2)) << where;
        EXPECT_EQ(dir.readFile("MONSTERS.BAK"), wholeFile()) << where;
        EXPECT_EQ(entriesOf(dir), (std::vector<std::string>{"MONSTERS.BAK", "MONSTERS.DAT"}))
            << where;
    }
}

// The dialogue opened the file at its start; the removal replaces it before the last answer.
// The line goes into the file that the name names when it is written: the new one.
TEST(RemoveFaults, ADialogueThatWritesAfterARemovalPutsItsLineIntoTheNewFile) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", wholeFile());
    auto screen = startOnTerminal(dir);
    answer(*screen, kNamePromptUtf8, "Hiisi");
    answer(*screen, kInflectedPromptUtf8, "hiiteen");
    ASSERT_TRUE(screen->waitForText(kGlyphPromptUtf8));
    screen->send("H");
    answer(*screen, kColourPromptUtf8, "5");
    for (const char* prompt : {"Maximi kestopisteet:", "Minimi kestopisteet:", "Maximi panssari:",
                               "Minimi panssari:", "Maximi vahinko:", "Minimi vahinko:"})
        answer(*screen, prompt, "1");
    ASSERT_TRUE(screen->waitForText(kAccuracyPromptUtf8));

    const PipeResult removal = runIn(dir, {"--remove", "Örkki"});
    ASSERT_EQ(removal.exitCode, 0) << removal.err;
    screen->send("3\r");
    ASSERT_EQ(screen->waitExit(), 0);
    // Written from the end-of-file mark on, as into any file.
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"),
              kLines[0] + kLines[2] + kLines[3] + "Hiisi,hiiteen,H,5,1,1,1,1,1,1,3\r\n");
    EXPECT_EQ(dir.readFile("MONSTERS.BAK"), wholeFile());
}

TEST(RemoveFaults, ALockHeldByAnotherProgramBeyondTheWaitRemovesNothing) {
    for (const LockForm kind : kLockForms) {
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", wholeFile());
        HeldLock lock(dir.filePath("MONSTERS.DAT"), kind);
        const PipeResult run = runIn(dir, {"--remove", "Örkki"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err,
                  "monster-entry: MONSTERS.DAT: locked by another program for more than 10 "
                  "seconds; try again later; nothing was removed\n");
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), wholeFile());
        EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"MONSTERS.DAT"});
    }
}

TEST(RemoveFaults, ALockReleasedWhileTheRemovalWaitsLetsItRemove) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", wholeFile());
    HeldLock lock(dir.filePath("MONSTERS.DAT"));
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        lock.release();
    });
    const PipeResult run = runIn(dir, {"--remove", "Örkki"});
    releaser.join();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), fileWithout(2));
}

}  // namespace
}  // namespace mentry::test
