// Whatever happens to a run, MONSTERS.DAT gains one whole line or nothing, and the exit status
// and standard error tell the caller which: full disks at chosen bytes, signals at chosen system
// calls, files renamed, replaced, locked or not files at all, and closed standard streams.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <thread>

#include "monster/MonsterRun.h"
#include "runtime/ErrorCodes.h"
#include "support/ChildProcess.h"
#include "support/PipeRun.h"

namespace mentry::test {
namespace {

const std::string kLine = "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n";
const std::string kNamePromptCp437 = "Hirvi\x94n nimi: ";
// Bytes a 0x1A hides: a run that fails must bring them back, not only cut the file.
const std::string kOldFile = "Orkki,orkkiin,o,4,5,3,1,0,2,1,5\r\n\x1AXYZ";

// Names of 255 bytes each: a line of 533 bytes, longer than the channel's 512-byte buffer.
const std::string kLongName(255, 'a');
const std::string kLongInflected(255, 'b');

std::string longAnswers() {
    return kLongName + "\n" + kLongInflected + "\nP2\n20\n12\n3\n1\n6\n2\n7\n";
}

std::string longLine() {
    return kLongName + "," + kLongInflected + ",P,2,20,12,3,1,6,2,7\r\n";
}

std::string report(int number) {
    return "Odottamaton virhe ( " + std::to_string(number) + " )! Ohjelma lopetettiin.\r\n";
}

std::string errorLine(const std::string& reason, int number) {
    return "monster-entry: MONSTERS.DAT: " + reason + " (error " + std::to_string(number) + ")\n";
}

void expectReported(const PipeResult& run, int number, const std::string& reason) {
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find(report(number)), std::string::npos) << run.out;
    EXPECT_EQ(run.err, errorLine(reason, number));
}

TEST(DataFileFaults, AFileSizeLimitAnywhereInALongLineLeavesTheFileAsItWas) {
    const off_t lineStart = off_t(kOldFile.size()) - 4;  // at the 0x1A
    // In the first piece of 512, right after it, in the second piece, between CR and LF.
    for (off_t into : {off_t(100), off_t(512), off_t(520), off_t(532)}) {
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", kOldFile);
        const std::string limit = std::to_string(lineStart + into);
        PipeResult run = runWithPipes({"prlimit", "--fsize=" + limit + ":" + limit, MENTRY_BINARY},
                                      longAnswers(), dir.path());
        expectReported(run, errc::DiskFull, "File too large");
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kOldFile) << into;
    }
}

TEST(DataFileFaults, AFullDeviceIsReportedAsAFullDisk) {
    TempDir dir;
    ASSERT_EQ(symlink("/dev/full", dir.filePath("MONSTERS.DAT").c_str()), 0);
    PipeResult run = runWithPipes({MENTRY_BINARY}, peikkoAnswers("\n"), dir.path());
    expectReported(run, errc::DiskFull, "No space left on device");
}

TEST(DataFileFaults, AReadOnlyDirectoryIsReportedBeforeAnyQuestion) {
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    PipeResult run =
        runWithPipes(asUnprivilegedUser({MENTRY_BINARY}), peikkoAnswers("\n"), dir.path());
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    expectReported(run, errc::PathFileAccessError, "Permission denied");
    EXPECT_EQ(run.out.find(kNamePromptCp437), std::string::npos) << run.out;
    EXPECT_FALSE(dir.exists("MONSTERS.DAT"));
}

TEST(DataFileFaults, APipeWithoutAReaderIsNoPlaceForTheLine) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.filePath("MONSTERS.DAT").c_str(), 0644), 0);
    PipeResult run = runWithPipes({MENTRY_BINARY}, peikkoAnswers("\n"), dir.path());
    expectReported(run, errc::PathFileAccessError, "No such device or address");
    EXPECT_EQ(run.out.find(kNamePromptCp437), std::string::npos) << run.out;
}

bool straceCanTrace() {
    return runWithPipes({"strace", "-o", "/dev/null", "true"}, "").exitCode == 0;
}

// A signal delivered by the system call tracer exactly when the program enters a chosen call:
// the first or second write of the long line, or the synchronisation after the whole line.
struct InjectionPoint {
    const char* call;
    int when;
    int signal;
    const char* name;
};

// A redirected run of the long answers over the old file, with the signal injected at `point`.
PipeResult runWithSignalAt(const TempDir& dir, const InjectionPoint& point) {
    const std::string inject = std::string("inject=") + point.call +
                               ":signal=" + std::to_string(point.signal) +
                               ":when=" + std::to_string(point.when);
    return runWithPipes({"strace", "-f", "-qq", "-o", "/dev/null", "-e", inject, MENTRY_BINARY},
                        longAnswers(), dir.path());
}

TEST(DataFileFaults, ASignalAtAnyStepOfTheWriteLeavesTheFileAsItWas) {
    if (!straceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
    const InjectionPoint points[] = {{"pwrite64", 1, SIGTERM, "SIGTERM"},
                                     {"pwrite64", 2, SIGHUP, "SIGHUP"},
                                     {"fsync", 1, SIGQUIT, "SIGQUIT"},
                                     {"fsync", 1, SIGINT, "SIGINT"}};
    for (const InjectionPoint& point : points) {
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", kOldFile);
        PipeResult run = runWithSignalAt(dir, point);
        EXPECT_EQ(run.exitCode, 128 + point.signal) << point.call << " " << point.name;
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kOldFile) << point.call << " " << point.name;
    }
}

// The signals that nobody sends to end a run on request, at the same steps of a redirected run
// (no terminal, so they are not handled): the file keeps its old bytes or gains the whole line,
// never its first 512 bytes alone.
TEST(DataFileFaults, AnyOtherEndingSignalDuringTheWriteLeavesNoPartOfALine) {
    if (!straceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
    const InjectionPoint points[] = {{"pwrite64", 1, SIGUSR1, "SIGUSR1"},
                                     {"pwrite64", 1, SIGRTMIN, "SIGRTMIN"},
                                     {"pwrite64", 2, SIGALRM, "SIGALRM"},
                                     {"fsync", 1, SIGUSR2, "SIGUSR2"}};
    const std::string kept = kOldFile.substr(0, kOldFile.size() - 4);
    for (const InjectionPoint& point : points) {
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", kOldFile);
        PipeResult run = runWithSignalAt(dir, point);
        EXPECT_EQ(run.exitCode, 128 + point.signal) << point.call << " " << point.name;
        const std::string file = dir.readFile("MONSTERS.DAT");
        EXPECT_TRUE(file == kOldFile || file == kept + longLine())
            << point.call << " " << point.name << ": " << file.size() << " bytes";
    }
}

TEST(DataFileFaults, ClosedStandardStreamsNeverBecomeTheDataFile) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", kOldFile);
    PipeResult run = runWithPipes({"sh", "-c", "exec \"$0\" >&- 2>&-", MENTRY_BINARY},
                                  peikkoAnswers("\n"), dir.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kOldFile.substr(0, kOldFile.size() - 4) + kLine);

    PipeResult noInput =
        runWithPipes({"sh", "-c", "exec \"$0\" <&-", MENTRY_BINARY}, "", dir.path());
    EXPECT_EQ(noInput.exitCode, 1);
    EXPECT_NE(noInput.out.find(report(errc::InputPastEndOfFile)), std::string::npos) << noInput.out;
    EXPECT_EQ(noInput.err,
              "monster-entry: standard input: the answers ended before the dialogue did (error "
              "62)\n");
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kOldFile.substr(0, kOldFile.size() - 4) + kLine);
}

// With descriptors for the standard streams only and a few more, the signal pipes cannot be made:
// the run stops at its start instead of running without its signal handling.
// Five descriptors: the keyboard's break and wake-up pipes cannot be made, and the run ends before
// it opens the file. A redirected run makes no pipes and gets its line with the same five.
TEST(DataFileFaults, AStartUpStepThatFailsEndsTheRunBeforeTheFileIsOpened) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer runtime needs descriptors of its own";
#endif
    TempDir dir;
    PtyScreen screen({"prlimit", "--nofile=5:5", MENTRY_BINARY}, PtyOptions{.workDir = dir.path()});
    EXPECT_EQ(screen.waitExit(), 1);
    EXPECT_NE(screen.screenText().find("Error during run-time initialization"), std::string::npos)
        << screen.screenText();
    EXPECT_FALSE(dir.exists("MONSTERS.DAT"));

    PipeResult run =
        runWithPipes({"prlimit", "--nofile=5:5", MENTRY_BINARY}, peikkoAnswers("\n"), dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kLine);
}

// A reader that closes its end before the program writes anything: the output is lost, the line
// is not.
TEST(DataFileFaults, AReaderOfTheOutputThatWentAwayDoesNotCostTheLine) {
    TempDir dir;
    dir.writeFile("answers", peikkoAnswers("\n"));
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    close(output[0]);
    std::vector<std::string> argv{MENTRY_BINARY};
    std::vector<char*> exec = execVector(argv);
    const pid_t child = fork();
    if (child == 0) {
        resetSignalsForExec();
        const int input = open(dir.filePath("answers").c_str(), O_RDONLY);
        if (input < 0 || chdir(dir.path().c_str()) != 0) _exit(250);
        dup2(input, 0);
        dup2(output[1], 1);
        execv(exec[0], exec.data());
        _exit(251);
    }
    close(output[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(exitCodeOf(status), 0);
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kLine);
}

// Answers the whole dialogue on the terminal, calling `between` after the name.
void answerAll(PtyScreen& screen, const std::function<void()>& between) {
    answer(screen, kNamePromptUtf8, "Peikko");
    ASSERT_TRUE(screen.waitForText(kInflectedPromptUtf8));
    between();
    screen.send("peikkoon\r");
    ASSERT_TRUE(screen.waitForText(kGlyphPromptUtf8));
    screen.send("P");
    answer(screen, kColourPromptUtf8, "2");
    for (const char* prompt : {"Maximi kestopisteet:", "Minimi kestopisteet:", "Maximi panssari:",
                               "Minimi panssari:", "Maximi vahinko:", "Minimi vahinko:"}) {
        answer(screen, prompt, prompt[1] == 'a' ? "20" : "12");
    }
}

TEST(DataFileFaults, TheLineGoesIntoTheFileTheNameNamesWhenItIsWritten) {
    struct Case {
        const char* what;
        bool replace;  // an editor saving by rename; otherwise the file is deleted
    };
    for (const Case c : {Case{"renamed over", true}, Case{"deleted", false}}) {
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", "OLD\r\n");
        auto screen = startOnTerminal(dir);
        answerAll(*screen, [&] {
            if (c.replace) {
                dir.writeFile("saved", "EDITED\r\n");
                ASSERT_EQ(
                    rename(dir.filePath("saved").c_str(), dir.filePath("MONSTERS.DAT").c_str()), 0);
            } else {
                ASSERT_EQ(unlink(dir.filePath("MONSTERS.DAT").c_str()), 0);
            }
        });
        answer(*screen, kAccuracyPromptUtf8, "7");
        ASSERT_EQ(screen->waitExit(), 0) << c.what;
        const std::string line = "Peikko,peikkoon,P,2,20,12,20,12,20,12,7\r\n";
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), (c.replace ? "EDITED\r\n" : "") + line) << c.what;
    }
}

// Holds the lock that other runs take on the file, as another run or program would.
class HeldLock {
  public:
    explicit HeldLock(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_CLOEXEC)) {
        EXPECT_EQ(flock(fd_, LOCK_EX), 0);
    }
    ~HeldLock() { release(); }
    void release() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

  private:
    int fd_;
};

TEST(DataFileFaults, ALockHeldTooLongIsReportedAs70) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", kOldFile);
    HeldLock lock(dir.filePath("MONSTERS.DAT"));
    PipeResult run = runWithPipes({MENTRY_BINARY}, peikkoAnswers("\n"), dir.path(), {}, 30000);
    expectReported(run, errc::PermissionDenied, "Resource temporarily unavailable");
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kOldFile);
}

TEST(DataFileFaults, ALockReleasedWhileTheRunWaitsGetsTheLine) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", "OLD\r\n");
    HeldLock lock(dir.filePath("MONSTERS.DAT"));
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        lock.release();
    });
    PipeResult run = runWithPipes({MENTRY_BINARY}, longAnswers(), dir.path());
    releaser.join();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "OLD\r\n" + longLine());
}

// A terminal run that has answered everything and now waits for the lock another process holds.
std::unique_ptr<PtyScreen> answeredAndWaitingForTheLock(TempDir& dir) {
    auto screen = startOnTerminal(dir);
    answerAll(*screen, [] {});
    answer(*screen, kAccuracyPromptUtf8, "7");
    EXPECT_TRUE(screen->waitQuiet(300));  // the screen is cleared; the run waits for the lock
    return screen;
}

TEST(DataFileFaults, CtrlCWhileWaitingForTheLockIsABreakAndWritesNothing) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", "OLD\r\n");
    HeldLock lock(dir.filePath("MONSTERS.DAT"));
    auto screen = answeredAndWaitingForTheLock(dir);
    screen->send("\x03");
    ASSERT_TRUE(screen->waitForText("Hit any key to return to system")) << screen->screenText();
    EXPECT_EQ(screen->rowText(1), "*Break*");
    EXPECT_EQ(pressUntilExit(*screen), 130);
    EXPECT_TRUE(screen->terminalRestored());
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "OLD\r\n");
}

TEST(DataFileFaults, ASignalWhileWaitingForTheLockWritesNothing) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", "OLD\r\n");
    HeldLock lock(dir.filePath("MONSTERS.DAT"));
    auto screen = answeredAndWaitingForTheLock(dir);
    screen->signal(SIGTERM);
    EXPECT_EQ(screen->waitExit(), 128 + SIGTERM);
    EXPECT_TRUE(screen->terminalRestored());
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "OLD\r\n");
}

// The file is opened where the run stands: a parent directory the user may not search, or a
// current directory longer than the host's longest path, does not stand in the way.
TEST(DataFileFaults, TheFileIsOpenedInTheCurrentDirectoryWhateverIsAboveIt) {
    TempDir dir;
    ASSERT_EQ(mkdir(dir.filePath("closed").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(dir.filePath("closed/open").c_str(), 0777), 0);
    ASSERT_EQ(chmod(dir.filePath("closed/open").c_str(), 0777), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    PipeResult run = runWithPipes(asUnprivilegedUser({MENTRY_BINARY}), peikkoAnswers("\n"),
                                  dir.filePath("closed/open"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(dir.readFile("closed/open/MONSTERS.DAT"), kLine);

    // 25 directories of 200 bytes: about 5,000 bytes below the scratch directory.
    const std::string script =
        "set -e; name=$(printf 'd%.0s' $(seq 200)); for i in $(seq 25); do mkdir $name; cd $name; "
        "done; \"$0\" >/dev/null; cat MONSTERS.DAT; cd \"$1\"; rm -rf $name";
    PipeResult deep = runWithPipes({"bash", "-c", script, MENTRY_BINARY, dir.path()},
                                   peikkoAnswers("\n"), dir.path());
    EXPECT_EQ(deep.exitCode, 0) << deep.err;
    EXPECT_EQ(deep.out, kLine);
}

}  // namespace
}  // namespace mentry::test
