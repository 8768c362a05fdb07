// MONSTERS.DAT as the user's machine really has it: missing, read-only, on a full disk, shared by
// several runs at once.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <future>
#include <string>
#include <vector>

#include "program/MonsterRun.h"
#include "support/PipeRun.h"
#include "support/SmallDisk.h"

namespace mentry::test {
namespace {

const std::string kLine = "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n";

// A directory an unprivileged user may enter and write to.
void openToEveryone(const TempDir& dir) {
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
    dir.writeFile("monsters.dat", "A\r\n\x1a");
    runWithPipes({MENTRY_BINARY}, peikkoAnswers("\n"), dir.path());
    EXPECT_FALSE(dir.exists("MONSTERS.DAT"));
    EXPECT_EQ(dir.readFile("monsters.dat"), "A\r\n" + kLine);
}

// The names of a directory's entries in the order the host lists them.
std::vector<std::string> entriesInListedOrder(const TempDir& dir) {
    std::vector<std::string> names;
    DIR* stream = opendir(dir.path().c_str());
    while (const dirent* entry = readdir(stream)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(stream);
    return names;
}

// Among other files, listed before and after it, the data file is found ignoring letter case;
// of two case variants the first in byte order gets the line, whatever the listed order.
TEST(DataFile, TheCaseRuleFindsTheFileAmongOthersAndTakesTheFirstInByteOrder) {
    TempDir dir;
    for (int i = 0; i < 40; ++i)
        dir.writeFile("other" + std::to_string(i) + ".dat", "");
    dir.writeFile("monsters.dat", "A\r\n");
    for (int i = 40; i < 80; ++i)
        dir.writeFile("other" + std::to_string(i) + ".dat", "");
    const std::vector<std::string> listed = entriesInListedOrder(dir);
    const auto at = std::find(listed.begin(), listed.end(), "monsters.dat");
    ASSERT_NE(at, listed.begin());
    ASSERT_NE(at, listed.end() - 1);
    EXPECT_EQ(runWithPipes({MENTRY_BINARY}, peikkoAnswers("\n"), dir.path()).exitCode, 0);
    EXPECT_EQ(dir.readFile("monsters.dat"), "A\r\n" + kLine);
    EXPECT_FALSE(dir.exists("MONSTERS.DAT"));

    dir.writeFile("Monsters.dat", "B\r\n");  // before "monsters.dat" in byte order, made after it
    EXPECT_EQ(runWithPipes({MENTRY_BINARY}, peikkoAnswers("\n"), dir.path()).exitCode, 0);
    EXPECT_EQ(dir.readFile("Monsters.dat"), "B\r\n" + kLine);
    EXPECT_EQ(dir.readFile("monsters.dat"), "A\r\n" + kLine);
}

TEST(DataFile, TwoRunsGiveTwoLines) {
    TempDir dir;
    for (int run = 0; run < 2; ++run) {
        runWithPipes({MENTRY_BINARY}, peikkoAnswers("\r\n"), dir.path());
    }
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kLine + kLine);
}

TEST(DataFile, TenRunsAtOnceLeaveTenWholeLines) {
    TempDir dir;
    std::vector<std::future<PipeResult>> runs;
    for (int run = 0; run < 10; ++run) {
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
    ASSERT_EQ(chmod(dir.filePath("MONSTERS.DAT").c_str(), 0444), 0);
    PtyOptions options;
    options.workDir = dir.path();
    PtyScreen screen(asUnprivilegedUser({MENTRY_BINARY}), options);
    ASSERT_EQ(screen.waitExit(), 1);
    EXPECT_EQ(screen.rowText(1), "Odottamaton virhe ( 75 )! Ohjelma lopetettiin.");
    EXPECT_TRUE(screen.cell(1, 1).blink);
    EXPECT_EQ(screen.cell(1, 1).fgIndex, 124);  // red, as a 256-colour terminal shows it
    // The reason in English below it, on the terminal given back: in its own colours, no blink.
    EXPECT_EQ(screen.rowText(2), "monster-entry: MONSTERS.DAT: Permission denied (error 75)");
    EXPECT_FALSE(screen.cell(2, 1).blink);
    EXPECT_EQ(screen.rowText(3), "");
    EXPECT_EQ(screen.cursor().row, 3);
    EXPECT_EQ(screen.cursor().column, 1);
    EXPECT_TRUE(screen.terminalRestored());
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "old\r\n");
}

TEST(DataFile, AFullDiskIsReportedAfterTheLastQuestion) {
    TempDir dir;
    SmallDisk disk(dir.filePath("disk"), 4096, 8);
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
    ASSERT_TRUE(disk.writeEmpty("MONSTERS.DAT"));
    ASSERT_TRUE(disk.fill("filler"));
    ASSERT_EQ(symlink("disk/MONSTERS.DAT", dir.filePath("MONSTERS.DAT").c_str()), 0);
    auto screen = startOnTerminal(dir);
    for (const char* text : {"Peikko", "peikkoon"}) {
        ASSERT_TRUE(screen->waitForText(":"));
        screen->send(std::string(text) + "\r");
        screen->pump(50);
    }
    ASSERT_TRUE(screen->waitForText(kGlyphPromptUtf8));
    screen->send("P");
    ASSERT_TRUE(screen->waitForText(kColourPromptUtf8));
    for (const char* number : {"2", "20", "12", "3", "1", "6", "2", "7"}) {
        screen->send(std::string(number) + "\r");
        screen->pump(30);
    }
    ASSERT_EQ(screen->waitExit(), 1);
    EXPECT_EQ(screen->rowText(1), "Odottamaton virhe ( 61 )! Ohjelma lopetettiin.");
    EXPECT_TRUE(screen->terminalRestored());
}

TEST(DataFile, AFileSizeLimitIsADiskFullAndDoesNotKillTheProgram) {
    TempDir dir;
    PipeResult run = runWithPipes({"sh", "-c", "ulimit -f 0; exec \"$0\"", MENTRY_BINARY},
                                  peikkoAnswers("\n"), dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("Odottamaton virhe ( 61 )! Ohjelma lopetettiin.\r\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.err, "monster-entry: MONSTERS.DAT: File too large (error 61)\n");
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "");
}

TEST(DataFile, ATerminatingSignalGivesTheTerminalBackAndAddsNothing) {
    TempDir dir;
    auto screen = startOnTerminal(dir);
    answer(*screen, kNamePromptUtf8, "Peikko");
    ASSERT_TRUE(screen->waitForText(kInflectedPromptUtf8));
    screen->signal(SIGTERM);
    EXPECT_EQ(screen->waitExit(), 128 + SIGTERM);
    EXPECT_TRUE(screen->terminalRestored());
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "");
}

// Neither an answer nor the map key can put a byte into the line that breaks it: a 0x1A would be
// taken by the next run for the end of the text, and that run's line would overwrite this one.
TEST(DataFile, CtrlZAndLineBreakingMapKeysAreRefusedAndTheNextRunKeepsTheLine) {
    TempDir dir;
    auto screen = startOnTerminal(dir);
    answer(*screen, kNamePromptUtf8, "Pei\x1akko");
    answer(*screen, kInflectedPromptUtf8, "peikkoon");
    ASSERT_TRUE(screen->waitForText(kGlyphPromptUtf8));
    // Enter, Ctrl+Z, the separator and Alt+Z (0x00 0x2C): each a beep, and the poll goes on.
    for (const char* key : {"\r", "\x1a", ",", "\x1bz"}) {
        screen->send(key);
        screen->pump(50);
    }
    EXPECT_EQ(screen->rowText(1), kGlyphPromptUtf8);
    screen->send("P");
    for (const char* number : {"2", "20", "12", "3", "1", "6", "2", "7"}) {
        ASSERT_TRUE(screen->waitForText(":"));
        screen->send(std::string(number) + "\r");
        screen->pump(30);
    }
    ASSERT_EQ(screen->waitExit(), 0);
    EXPECT_EQ(std::count(screen->output().begin(), screen->output().end(), '\a'), 5);
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kLine);

    PipeResult second =
        runWithPipes({MENTRY_BINARY}, "Orkki\norkkiin\no2\n1\n1\n1\n1\n1\n1\n1\n", dir.path());
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kLine + "Orkki,orkkiin,o,2,1,1,1,1,1,1,1\r\n");
}

TEST(DataFile, RedirectedMapKeysThatBreakTheLineArePassedOverWithABeep) {
    TempDir dir;
    PipeResult run =
        runWithPipes({MENTRY_BINARY}, "Peikko\npeikkoon\n\r\x1a,P2\n20\n12\n3\n1\n6\n2\n7\n",
                     dir.path(), kCodePage437Locale);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("Hirvi\x94n merkki: \a\a\aP\r\n"), std::string::npos) << run.out;
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kLine);
}

// A quoted answer may hold the separator; written into the line it would shift every later field.
TEST(DataFile, ATextAnswerHoldingTheSeparatorIsAskedAgain) {
    TempDir dir;
    PipeResult run = runWithPipes(
        {MENTRY_BINARY}, "\"Iso, paha\"\nPeikko\n\"a,b\"\npeikkoon\nP2\n20\n12\n3\n1\n6\n2\n7\n",
        dir.path(), kCodePage437Locale);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("Hirvi\x94n nimi: \"Iso, paha\"\r\n\r\nRedo from start\r\n"
                           "Hirvi\x94n nimi: Peikko\r\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("): \"a,b\"\r\n\r\nRedo from start\r\n"), std::string::npos) << run.out;
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kLine);
}

// A hand-edited last line left without its line end, or with only its CR, is ended before the
// new line, with only what it lacks.
TEST(DataFile, ALastLineWithoutItsLineEndIsEndedBeforeTheNewOne) {
    const std::string orc = "Orkki,orkkiin,o,4,5,3,1,0,2,1,5";
    for (const std::string& before : {orc, orc + "\r", orc + "\r\x1A"}) {
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", before);
        PipeResult run = runWithPipes({MENTRY_BINARY}, peikkoAnswers("\n"), dir.path());
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), orc + "\r\n" + kLine) << before.size();
    }
}

TEST(DataFile, AnAnswerFileWithoutAFinalLineEndGivesItsLastAnswer) {
    TempDir dir;
    std::string answers = peikkoAnswers("\n");
    answers.pop_back();
    PipeResult run = runWithPipes({MENTRY_BINARY}, answers, dir.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kLine);
}

}  // namespace
}  // namespace mentry::test
