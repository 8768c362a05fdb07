// Whatever happens to a run, MONSTERS.DAT gains one whole line or nothing, and the exit status
// and standard error tell the caller which: full disks at chosen bytes, signals at chosen system
// calls, files renamed, replaced, locked or not files at all, and closed standard streams.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "program/MonsterRun.h"
#include "runtime/ErrorCodes.h"
#include "support/ChildProcess.h"
#include "support/HeldLock.h"
#include "support/PipeRun.h"
#include "support/SmallDisk.h"
#include "support/Tracing.h"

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
        expectReported(run, runtime::errc::DiskFull, "File too large");
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kOldFile) << into;
    }
}

TEST(DataFileFaults, AFullDiskOrOneWithoutAFreeInodeIsReportedAsAFullDisk) {
    TempDir dir;
    SmallDisk full(dir.filePath("full"), 4096, 8);
    SmallDisk noInodes(dir.filePath("noinodes"), 65536, 1);  // its root directory only
    if (!full.mounted() || !noInodes.mounted()) GTEST_SKIP() << "no tmpfs (needs root)";
    ASSERT_TRUE(full.fill("filler"));
    PipeResult run =
        runWithPipes({MENTRY_BINARY}, peikkoAnswers("\n"), full.path(), kCodePage437Locale);
    expectReported(run, runtime::errc::DiskFull, "No space left on device");
    EXPECT_NE(run.out.find(kNamePromptCp437), std::string::npos) << "the file was made";
    EXPECT_EQ(dir.readFile("full/MONSTERS.DAT"), "");

    PipeResult create = runWithPipes({MENTRY_BINARY}, peikkoAnswers("\n"), noInodes.path());
    expectReported(create, runtime::errc::DiskFull, "No space left on device");
    EXPECT_EQ(create.out.find(kNamePromptCp437), std::string::npos) << create.out;
}

// A terminal would show the line, the null and zero devices swallow it: none of them is a data
// file, and the run ends before its first question.
TEST(DataFileFaults, ACharacterDeviceIsNoDataFile) {
    for (const char* device : {"/dev/null", "/dev/zero", "/dev/urandom"}) {
        TempDir dir;
        ASSERT_EQ(symlink(device, dir.filePath("MONSTERS.DAT").c_str()), 0);
        PipeResult run = runWithPipes({MENTRY_BINARY}, peikkoAnswers("\n"), dir.path());
        expectReported(run, runtime::errc::PathFileAccessError, "not a regular file");
        EXPECT_EQ(run.out.find(kNamePromptCp437), std::string::npos) << device;
    }
    TempDir dir;
    ASSERT_EQ(symlink("/dev/tty", dir.filePath("MONSTERS.DAT").c_str()), 0);
    auto screen = startOnTerminal(dir);
    EXPECT_EQ(screen->waitExit(), 1);
    EXPECT_NE(screen->screenText().find("Odottamaton virhe ( 75 )!"), std::string::npos)
        << screen->screenText();
    EXPECT_TRUE(screen->terminalRestored());
}

TEST(DataFileFaults, AReadOnlyDirectoryIsReportedBeforeAnyQuestion) {
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    PipeResult run =
        runWithPipes(asUnprivilegedUser({MENTRY_BINARY}), peikkoAnswers("\n"), dir.path());
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    expectReported(run, runtime::errc::PathFileAccessError, "Permission denied");
    EXPECT_EQ(run.out.find(kNamePromptCp437), std::string::npos) << run.out;
    EXPECT_FALSE(dir.exists("MONSTERS.DAT"));
}

TEST(DataFileFaults, APipeWithoutAReaderIsNoPlaceForTheLine) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.filePath("MONSTERS.DAT").c_str(), 0644), 0);
    PipeResult run = runWithPipes({MENTRY_BINARY}, peikkoAnswers("\n"), dir.path());
    expectReported(run, runtime::errc::PathFileAccessError, "No such device or address");
    EXPECT_EQ(run.out.find(kNamePromptCp437), std::string::npos) << run.out;
}

void renameIn(const TempDir& dir, const char* from, const char* to) {
    ASSERT_EQ(rename(dir.filePath(from).c_str(), dir.filePath(to).c_str()), 0);
}

// The pipe keeps the line for its reader after the run has ended.
TEST(DataFileFaults, APipeWithAReaderGetsTheLine) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.filePath("MONSTERS.DAT").c_str(), 0644), 0);
    const int reader = open(dir.filePath("MONSTERS.DAT").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    PipeResult run = runWithPipes({MENTRY_BINARY}, peikkoAnswers("\n"), dir.path());
    char buffer[256];
    const ssize_t got = read(reader, buffer, sizeof buffer);
    close(reader);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(std::string(buffer, std::size_t(std::max<ssize_t>(got, 0))), kLine);
}

// A signal delivered by the system call tracer exactly when the program enters a chosen call:
// the write of the long line, or the synchronisation after it.
struct InjectionPoint {
    const char* call;
    int when;
    int signal;
    const char* name;
};

// The sanitizers' leak check cannot run under a tracer and would end a traced run with a failure.
const char* const kNoLeakCheckUnderTracer = "ASAN_OPTIONS=detect_leaks=0";

// A redirected run of the long answers over the old file, with the signal injected at `point`.
PipeResult runWithSignalAt(const TempDir& dir, const InjectionPoint& point) {
    const std::string inject = std::string("inject=") + point.call +
                               ":signal=" + std::to_string(point.signal) +
                               ":when=" + std::to_string(point.when);
    return runWithPipes({"strace", "-f", "-qq", "-o", "/dev/null", "-e", inject, MENTRY_BINARY},
                        longAnswers(), dir.path(), {kNoLeakCheckUnderTracer});
}

TEST(DataFileFaults, ASignalAtAnyStepOfTheWriteLeavesTheFileAsItWas) {
    if (!straceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
    const InjectionPoint points[] = {{"pwrite64", 1, SIGTERM, "SIGTERM"},
                                     {"pwrite64", 1, SIGHUP, "SIGHUP"},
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
// (no terminal, so they are not handled): they wait until the whole line is on the disk, and from
// there the run ends as it would have, with the line.
TEST(DataFileFaults, AnyOtherEndingSignalDuringTheWriteLeavesNoPartOfALine) {
    if (!straceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
    const InjectionPoint points[] = {{"pwrite64", 1, SIGUSR1, "SIGUSR1"},
                                     {"pwrite64", 1, SIGRTMIN, "SIGRTMIN"},
                                     {"pwrite64", 1, SIGRTMAX, "SIGRTMAX"},
                                     {"fsync", 1, SIGALRM, "SIGALRM"},
                                     {"fsync", 1, SIGUSR2, "SIGUSR2"}};
    const std::string kept = kOldFile.substr(0, kOldFile.size() - 4);
    for (const InjectionPoint& point : points) {
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", kOldFile);
        PipeResult run = runWithSignalAt(dir, point);
        EXPECT_EQ(run.exitCode, 0) << point.call << " " << point.name;
        const std::string file = dir.readFile("MONSTERS.DAT");
        EXPECT_TRUE(file == kept + longLine())
            << point.call << " " << point.name << ": " << file.size() << " bytes";
    }
}

// The system calls of one traced run of `answers` over `oldFile`, in order, each with its count
// among the calls of its name (what the tracer's `when=` counts).
struct SystemCall {
    std::string name;
    int count;
};

std::vector<SystemCall> systemCallsOf(const std::string& oldFile, const std::string& answers) {
    TempDir dir;
    TempDir traceDir;
    dir.writeFile("MONSTERS.DAT", oldFile);
    const std::string trace = traceDir.filePath("trace");
    runWithPipes({"strace", "-f", "-qq", "-o", trace, MENTRY_BINARY}, answers, dir.path());
    std::vector<SystemCall> calls;
    std::map<std::string, int> counts;
    std::istringstream lines(traceDir.readFile("trace"));
    for (std::string line; std::getline(lines, line);) {
        // "PID  name(arguments) = result", the process number padded to a width.
        const std::size_t nameStart = line.find_first_not_of(' ', line.find(' '));
        const std::size_t nameEnd = line.find('(', nameStart);
        if (nameStart == std::string::npos || nameEnd == std::string::npos) continue;
        const std::string name = line.substr(nameStart, nameEnd - nameStart);
        if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) continue;
        calls.push_back({name, ++counts[name]});
    }
    return calls;
}

// A SIGKILL is never handled: whatever call it ends the run at, the line reaches the file in one
// write or not at all.
TEST(DataFileFaults, ASigkillAtAnySystemCallLeavesTheOldFileOrTheWholeLine) {
    if (!straceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
    const std::string kept = kOldFile.substr(0, kOldFile.size() - 4);
    const std::vector<SystemCall> calls = systemCallsOf(kOldFile, longAnswers());
    ASSERT_GT(calls.size(), 20u);
    for (const SystemCall& call : calls) {
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", kOldFile);
        const std::string inject =
            "inject=" + call.name + ":signal=KILL:when=" + std::to_string(call.count);
        PipeResult run =
            runWithPipes({"strace", "-f", "-qq", "-o", "/dev/null", "-e", inject, MENTRY_BINARY},
                         longAnswers(), dir.path());
        const std::string file = dir.readFile("MONSTERS.DAT");
        EXPECT_TRUE(file == kOldFile || file == kept + longLine())
            << call.name << " " << call.count << ": " << file.size() << " bytes";
        if (run.exitCode == 0) {
            EXPECT_EQ(file, kept + longLine()) << call.name;
        }
    }
}

// Once the line is on the disk a failing close loses nothing: the run succeeds and says so.
TEST(DataFileFaults, ACloseThatFailsAfterTheSynchronisationIsASuccessWithAWarning) {
    if (!straceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
    const std::vector<SystemCall> calls = systemCallsOf(kOldFile, peikkoAnswers("\n"));
    const auto synchronised = std::find_if(
        calls.begin(), calls.end(), [](const SystemCall& call) { return call.name == "fsync"; });
    const auto close = std::find_if(synchronised, calls.end(),
                                    [](const SystemCall& call) { return call.name == "close"; });
    ASSERT_NE(close, calls.end());
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", kOldFile);
    const std::string inject = "inject=close:error=EIO:when=" + std::to_string(close->count);
    PipeResult run =
        runWithPipes({"strace", "-f", "-qq", "-o", "/dev/null", "-e", inject, MENTRY_BINARY},
                     peikkoAnswers("\n"), dir.path(), {kNoLeakCheckUnderTracer});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kOldFile.substr(0, kOldFile.size() - 4) + kLine);
    EXPECT_EQ(run.err,
              "monster-entry: MONSTERS.DAT: closing it failed (Input/output error); the line is on "
              "the disk\n");
    EXPECT_EQ(run.out.find("Odottamaton"), std::string::npos) << run.out;
}

// The paths of the descriptors that a run synchronises, in order.
std::vector<std::string> synchronisedPaths(const TempDir& dir) {
    TempDir traceDir;
    const std::string trace = traceDir.filePath("trace");
    runWithPipes({"strace", "-f", "-qq", "-y", "-e", "trace=fsync", "-o", trace, MENTRY_BINARY},
                 peikkoAnswers("\n"), dir.path());
    std::vector<std::string> paths;
    std::istringstream lines(traceDir.readFile("trace"));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t from = line.find('<');
        const std::size_t to = line.find('>', from);
        if (from != std::string::npos && to != std::string::npos) {
            paths.push_back(line.substr(from + 1, to - from - 1));
        }
    }
    return paths;
}

// A crash after the run must not keep the line and lose the file it made.
TEST(DataFileFaults, ACreatedFileHasItsDirectorySynchronisedAfterTheLine) {
    if (!straceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
    TempDir dir;
    const std::string directory = std::filesystem::canonical(dir.path()).string();
    EXPECT_EQ(synchronisedPaths(dir),
              (std::vector<std::string>{directory + "/MONSTERS.DAT", directory}));
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kLine);
    EXPECT_EQ(synchronisedPaths(dir), std::vector<std::string>{directory + "/MONSTERS.DAT"})
        << "a file that was there already has its directory entry";
}

// How many times a run reads the directory's entries.
int directoryReadsOf(const TempDir& dir) {
    TempDir traceDir;
    const std::string trace = traceDir.filePath("trace");
    runWithPipes({"strace", "-f", "-qq", "-e", "trace=getdents64", "-o", trace, MENTRY_BINARY},
                 peikkoAnswers("\n"), dir.path());
    const std::string lines = traceDir.readFile("trace");
    return int(std::count(lines.begin(), lines.end(), '\n'));
}

// A large directory costs nothing when the data file is there under its exact name: the entries
// are read only to find a name in another letter case.
TEST(DataFileFaults, TheDirectoryIsReadOnlyWhenTheExactNameIsMissing) {
    if (!straceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", "");
    EXPECT_EQ(directoryReadsOf(dir), 0);
    renameIn(dir, "MONSTERS.DAT", "monsters.dat");
    EXPECT_GT(directoryReadsOf(dir), 0);
    EXPECT_EQ(dir.readFile("monsters.dat"), kLine + kLine);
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
    EXPECT_NE(noInput.out.find(report(runtime::errc::InputPastEndOfFile)), std::string::npos)
        << noInput.out;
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

// Between the open and the write the name is changed under the run; the line goes to the file
// the name leads to by the same rule as at the start, and where the name cannot be looked at
// (a loop of links), to the file the run holds.
TEST(DataFileFaults, TheLineGoesIntoTheFileTheNameNamesWhenItIsWritten) {
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> change;
        const char* lineIn;
        const char* before;
    };
    const Case cases[] = {
        {"renamed over",
         [](const TempDir& dir) {
             dir.writeFile("saved", "EDITED\r\n");
             renameIn(dir, "saved", "MONSTERS.DAT");
         },
         "MONSTERS.DAT", "EDITED\r\n"},
        {"deleted",
         [](const TempDir& dir) { ASSERT_EQ(unlink(dir.filePath("MONSTERS.DAT").c_str()), 0); },
         "MONSTERS.DAT", ""},
        {"renamed to lower case",
         [](const TempDir& dir) { renameIn(dir, "MONSTERS.DAT", "monsters.dat"); }, "monsters.dat",
         "OLD\r\n"},
        {"moved away for a loop of links",
         [](const TempDir& dir) {
             renameIn(dir, "MONSTERS.DAT", "KEPT.DAT");
             ASSERT_EQ(symlink("MONSTERS.DAT", dir.filePath("MONSTERS.DAT").c_str()), 0);
         },
         "KEPT.DAT", "OLD\r\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", "OLD\r\n");
        auto screen = startOnTerminal(dir);
        answerAll(*screen, [&] { c.change(dir); });
        answer(*screen, kAccuracyPromptUtf8, "7");
        ASSERT_EQ(screen->waitExit(), 0) << c.what;
        const std::string line = "Peikko,peikkoon,P,2,20,12,20,12,20,12,7\r\n";
        EXPECT_EQ(dir.readFile(c.lineIn), c.before + line) << c.what;
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
            ++files;
        EXPECT_EQ(files, std::string(c.what).find("loop") != std::string::npos ? 2u : 1u)
            << c.what << ": no second data file";
    }
}

// The name cannot be looked at when the line is written because the directory may no longer be
// searched: the line goes into the file the run holds, which is the file of that name.
TEST(DataFileFaults, ADirectoryThatCanNoLongerBeSearchedStillGetsTheLine) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", "OLD\r\n");
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    ASSERT_EQ(chmod(dir.filePath("MONSTERS.DAT").c_str(), 0666), 0);
    PtyScreen screen(asUnprivilegedUser({MENTRY_BINARY}), PtyOptions{.workDir = dir.path()});
    answerAll(screen, [&] { ASSERT_EQ(chmod(dir.path().c_str(), 0666), 0); });
    answer(screen, kAccuracyPromptUtf8, "7");
    const int status = screen.waitExit();
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "OLD\r\nPeikko,peikkoon,P,2,20,12,20,12,20,12,7\r\n");
}

TEST(DataFileFaults, ALockHeldTooLongIsReportedAs70) {
    for (LockForm form : kLockForms) {
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", kOldFile);
        HeldLock lock(dir.filePath("MONSTERS.DAT"), form);
        PipeResult run = runWithPipes({MENTRY_BINARY}, peikkoAnswers("\n"), dir.path(), {}, 30000);
        expectReported(run, runtime::errc::PermissionDenied, "locked by another program");
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kOldFile) << nameOf(form);
    }
}

TEST(DataFileFaults, ALockReleasedWhileTheRunWaitsGetsTheLine) {
    for (LockForm form : kLockForms) {
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", "OLD\r\n");
        HeldLock lock(dir.filePath("MONSTERS.DAT"), form);
        std::thread releaser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            lock.release();
        });
        PipeResult run = runWithPipes({MENTRY_BINARY}, longAnswers(), dir.path());
        releaser.join();
        EXPECT_EQ(run.exitCode, 0) << nameOf(form);
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "OLD\r\n" + longLine()) << nameOf(form);
    }
}

// A listing waits for a program that holds a record lock while it writes, and shows what it wrote.
TEST(DataFileFaults, AListingWaitsForAnotherProgramsRecordLock) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", "Orkki,orkkiin,o,4,5,3,1,0,2,1,5\r\n");
    HeldLock lock(dir.filePath("MONSTERS.DAT"), LockForm::Fcntl);
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        const std::string line = "Hiisi,hiiteen,H,3,9,4,2,1,5,2,6\r\n";
        EXPECT_EQ(pwrite(lock.descriptor(), line.data(), line.size(), 33), ssize_t(line.size()));
        lock.release();
    });
    PipeResult run = runWithPipes({MENTRY_BINARY, "--list"}, "", dir.path());
    writer.join();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Hiisi"), std::string::npos) << run.out;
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
