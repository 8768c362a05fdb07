// MONSTERS.DAT as the user's machine really has it: missing, read-only, on a full disk, shared by
// several runs at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>

#include "monster/MonsterRun.h"
#include "support/PipeRun.h"

namespace mentry::test {
namespace {

// The record that a full set of peikkoAnswers adds: eleven comma-separated fields closed by CR LF,
// whether the answers themselves end in LF or in CR LF.
const std::string kLine = "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n";

// A directory an unprivileged user may enter and write to.
void openToEveryone(const TempDir& dir) {
    // chmod sets the mode regardless of the umask. A failed ASSERT returns from this helper alone,
    // so the calling test is marked as failed but still runs on.
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
}

TEST(DataFile, AppendsAfterTheLinesAlreadyThere) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", "Orkki,orkkiin,o,4,5,3,1,0,2,1,5\r\n");
    PipeResult run = runWithPipes({MENTRY_BINARY}, peikkoAnswers("\n"), dir.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "Orkki,orkkiin,o,4,5,3,1,0,2,1,5\r\n" + kLine);
}

TEST(DataFile, AFileWhoseNameDiffersInCaseIsTheDataFile) {
    TempDir dir;
    // The file ends in byte 0x1A, the DOS end-of-file mark. The expected content has the new line
    // in its place, because text left behind the mark would be lost to readers that stop there.
    dir.writeFile("monsters.dat", "A\r\n\x1a");
    runWithPipes({MENTRY_BINARY}, peikkoAnswers("\n"), dir.path());
    EXPECT_FALSE(dir.exists("MONSTERS.DAT"));
    EXPECT_EQ(dir.readFile("monsters.dat"), "A\r\n" + kLine);
}

TEST(DataFile, TwoRunsGiveTwoLines) {
    TempDir dir;
    for (int run = 0; run < 2; ++run) {
        runWithPipes({MENTRY_BINARY}, peikkoAnswers("\r\n"), dir.path());
    }
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kLine + kLine);
}

// The ten lines are identical, so the order in which the runs finish does not matter, while a
// torn, lost or overwritten line still changes the content.
TEST(DataFile, TenRunsAtOnceLeaveTenWholeLines) {
    TempDir dir;
    std::vector<std::future<PipeResult>> runs;
    for (int run = 0; run < 10; ++run) {
        // The lambda borrows dir. That holds even on an early exit, because runs is declared later
        // and destroyed first, and a future from std::async waits for its task in its destructor.
        runs.push_back(std::async(std::launch::async, [&] {
            return runWithPipes({MENTRY_BINARY}, peikkoAnswers("\n"), dir.path());
        }));
    }
    for (auto& run : runs)
        EXPECT_EQ(run.get().exitCode, 0);
    std::string expected;
    for (int run = 0; run < 10; ++run)
        expected += kLine;
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), expected);
}

TEST(DataFile, AReadOnlyFileIsReportedBeforeAnyQuestionAndLeftUnchanged) {
    TempDir dir;
    openToEveryone(dir);
    dir.writeFile("MONSTERS.DAT", "old\r\n");
    // Root may write in spite of mode 0444, so the program is started as an unprivileged user. The
    // directory is opened to everyone so that the mode of the file is the one obstacle.
    ASSERT_EQ(chmod(dir.filePath("MONSTERS.DAT").c_str(), 0444), 0);
    PtyOptions options;
    options.workDir = dir.path();
    PtyScreen screen(asUnprivilegedUser({MENTRY_BINARY}), options);
    // Nothing has been sent to the program, so reaching its exit shows that it did not stop at a
    // question first.
    ASSERT_EQ(screen.waitExit(), 0);
    EXPECT_EQ(screen.rowText(1), "Odottamaton virhe ( 75 )! Ohjelma lopetettiin.");
    EXPECT_TRUE(screen.cell(1, 1).blink);
    EXPECT_EQ(screen.cell(1, 1).fgIndex, 124);  // red, as a 256-colour terminal shows it
    EXPECT_EQ(screen.rowText(2), "");
    EXPECT_EQ(screen.cursor().row, 2);
    EXPECT_TRUE(screen.terminalRestored());
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "old\r\n");
}

TEST(DataFile, AFullDiskIsReportedAfterTheLastQuestion) {
    TempDir dir;
    // Opening /dev/full succeeds and writing to it fails with ENOSPC, so the error cannot appear
    // before the program writes its line.
    ASSERT_EQ(symlink("/dev/full", dir.filePath("MONSTERS.DAT").c_str()), 0);
    auto screen = startOnTerminal(dir);
    for (const char* text : {"Peikko", "peikkoon"}) {
        ASSERT_TRUE(screen->waitForText(":"));
        screen->send(std::string(text) + "\r");
        screen->pump(50);
    }
    ASSERT_TRUE(screen->waitForText(kGlyphPromptUtf8));
    // The map glyph is a single key press and gets no carriage return, unlike the answers before
    // and after it.
    screen->send("P");
    ASSERT_TRUE(screen->waitForText(kColourPromptUtf8));
    for (const char* number : {"2", "20", "12", "3", "1", "6", "2", "7"}) {
        screen->send(std::string(number) + "\r");
        screen->pump(30);
    }
    ASSERT_EQ(screen->waitExit(), 0);
    EXPECT_EQ(screen->rowText(1), "Odottamaton virhe ( 61 )! Ohjelma lopetettiin.");
    EXPECT_TRUE(screen->terminalRestored());
}

TEST(DataFile, AFileSizeLimitIsADiskFullAndDoesNotKillTheProgram) {
    TempDir dir;
    // The word after the command string becomes $0, and exec keeps the limit for the program. A
    // write past the limit raises SIGXFSZ, whose default action ends the process, so exit code 0
    // below also shows that the signal did not kill it.
    PipeResult run = runWithPipes({"sh", "-c", "ulimit -f 0; exec \"$0\"", MENTRY_BINARY},
                                  peikkoAnswers("\n"), dir.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("Odottamaton virhe ( 61 )! Ohjelma lopetettiin.\r\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "");
}

TEST(DataFile, ATerminatingSignalGivesTheTerminalBackAndAddsNothing) {
    TempDir dir;
    auto screen = startOnTerminal(dir);
    answer(*screen, kNamePromptUtf8, "Peikko");
    ASSERT_TRUE(screen->waitForText(kInflectedPromptUtf8));
    screen->signal(SIGTERM);
    // The shell convention for an end by signal: SIGTERM is 15, so the code is 143.
    EXPECT_EQ(screen->waitExit(), 128 + SIGTERM);
    EXPECT_TRUE(screen->terminalRestored());
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "");
}

}  // namespace
}  // namespace mentry::test
