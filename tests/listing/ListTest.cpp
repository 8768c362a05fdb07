// `monster-entry --list` on real files: through a pipe for the plain table, through a
// pseudo-terminal with libvterm for the colours and the terminal's width.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>
#include <vector>

#include "support/BoundSocket.h"
#include "support/HeldLock.h"
#include "support/PipeRun.h"
#include "support/PtyScreen.h"
#include "support/Sanitizers.h"
#include "support/TempDir.h"
#include "support/Tracing.h"

namespace mentry::test {
namespace {

using namespace std::string_literals;

// Code page 437 letters, F1 as a map key, a hit-point field that is no number, a control byte as
// the map key, and a last line that was never finished.
const std::string kFixture =
    "\x99rkki,\x94rkkiin,\x00\x3b,10,1234568,-3,.25,0,1.234568E+07,.0000001,.5\r\n"s
    "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n"
    "Lohik\x84\x84rme,lohik\x84\x84rmeeseen,\x02,4,1x0,50,10,5,30,10,9\r\n"
    "Kesken,kesken,K,3,1";

// Names are padded by characters, not bytes: Örkki takes five cells although UTF-8 spends six
// bytes on it. A column is as wide as its widest cell or heading, so the ten characters of
// Lohikäärme set the width of Name and 1.234568E+07 that of DMmax. Text stands to the left,
// numbers to the right, and the short fourth row ends at its last field without trailing blanks.
const std::string kFixtureTable =
    "Line  Name        Inflected        Map  Col   HPmax HPmin ARmax ARmin        DMmax    DMmin "
    "Acc\n"
    "   1  Örkki       örkkiin          F1    10 1234568    -3   .25     0 1.234568E+07 .0000001  "
    ".5\n"
    "   2  Peikko      peikkoon         P      2      20    12     3     1            6        2   "
    "7\n"
    "   3  Lohikäärme  lohikäärmeeseen  ☻      4     1x0    50    10     5           30       10   "
    "9\n"
    "   4  Kesken      kesken           K      3       1\n";

const std::string kFixtureReports =
    "MONSTERS.DAT:3: the maximum hit points '1x0' is not a number\n"
    "MONSTERS.DAT:4: no CR LF at its end: the last line is unfinished\n"
    "MONSTERS.DAT:4: 5 fields, not 11\n";

// A well-formed line of 11 fields, 37 bytes with its CR LF. The large files below repeat it, so
// 5000 lines make 185,000 bytes.
const std::string kPeikko = "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n";

// The data file is looked for in the current directory, so the run starts inside the test's own
// scratch directory. Its standard input is empty: a listing has no questions to answer.
PipeResult list(const TempDir& dir) {
    return runWithPipes({MENTRY_BINARY, "--list"}, "", dir.path());
}

TEST(ListThroughAPipe, ThePlainTableThenTheReportsAndStatus1) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", kFixture);
    const PipeResult run = list(dir);
    EXPECT_EQ(run.out, kFixtureTable);
    EXPECT_EQ(run.err, kFixtureReports);
    EXPECT_EQ(run.exitCode, 1);
    // Listing must leave the file byte for byte as it was, even the last line that lacks its end.
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kFixture);
}

TEST(ListThroughAPipe, AWellFormedFileGivesStatus0AndNoReportAnEmptyOneANote) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", kPeikko + kPeikko);
    const PipeResult run = list(dir);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("\n   2  Peikko"), std::string::npos) << run.out;

    dir.writeFile("MONSTERS.DAT", "");
    const PipeResult empty = list(dir);
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.out, "");
    EXPECT_EQ(empty.err, "monster-entry: MONSTERS.DAT: the file holds no monsters\n");
}

TEST(ListThroughAPipe, TheFileThatTheDialogueWouldUseUnderItsOwnName) {
    TempDir dir;
    dir.writeFile("monsters.dat", kPeikko + "\x1a");
    const PipeResult run = list(dir);
    // The report uses the name as it stands in the directory, so the user can tell which file was
    // read.
    EXPECT_EQ(run.err,
              "monsters.dat:2: an end-of-file mark (Ctrl+Z), column 1: the next monster added "
              "is written from here\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(dir.exists("MONSTERS.DAT"));
}

TEST(ListThroughAPipe, AMissingFileIsSaidAndNotCreated) {
    TempDir dir;
    const PipeResult run = list(dir);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "monster-entry: MONSTERS.DAT: No such file or directory\n");
    EXPECT_FALSE(dir.exists("MONSTERS.DAT"));
}

// A FIFO (not waited on) and a socket (which opens as nothing) are no data file, as the dialogue
// and the removal say too; --export reads the file as --list does.
TEST(ListThroughAPipe, AFifoOrASocketIsNoDataFile) {
    for (const char* action : {"--list", "--export"}) {
        SCOPED_TRACE(action);
        TempDir fifoDir;
        ASSERT_EQ(mkfifo(fifoDir.filePath("MONSTERS.DAT").c_str(), 0600), 0);
        TempDir socketDir;
        const BoundSocket socket(socketDir.filePath("MONSTERS.DAT"));
        for (const TempDir* dir : {&fifoDir, &socketDir}) {
            const PipeResult run = runWithPipes({MENTRY_BINARY, action}, "", dir->path());
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "monster-entry: MONSTERS.DAT: not a regular file\n");
        }
    }
}

TEST(ListThroughAPipe, ReadsBesideAnotherReadersSharedLock) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", kPeikko);
    // A flock lock belongs to the open file, not to the process. Close-on-exec keeps the started
    // program from inheriting this descriptor, so it must open the file and take a lock of its
    // own.
    const int held = open(dir.filePath("MONSTERS.DAT").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // Shared locks go together, so the listing gets through at once; if it asked for an exclusive
    // one, it would have to wait for this descriptor to be closed.
    ASSERT_EQ(flock(held, LOCK_SH), 0);
    const PipeResult run = list(dir);
    close(held);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
}

// Another run's lock, held while it writes its line in two halves a moment apart.
class LineWriterHoldingTheLock {
  public:
    LineWriterHoldingTheLock(const std::string& path, const std::string& line) {
        int ready[2];
        if (pipe(ready) != 0) return;
        child_ = fork();
        if (child_ == 0) {
            const int file = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            if (file < 0 || flock(file, LOCK_EX) != 0) _exit(2);
            const std::size_t half = line.size() / 2;
            if (write(file, line.data(), half) != static_cast<ssize_t>(half)) _exit(3);
            if (write(ready[1], "x", 1) != 1) _exit(4);
            usleep(400'000);
            const auto rest = static_cast<ssize_t>(line.size() - half);
            _exit(write(file, line.data() + half, static_cast<std::size_t>(rest)) == rest ? 0 : 5);
        }
        close(ready[1]);
        char byte;
        holding_ = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
    }
    ~LineWriterHoldingTheLock() { finish(); }
    bool holding() const { return holding_; }
    int finish() {
        int status = 0;
        if (child_ > 0 && waitpid(child_, &status, 0) == child_) child_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t child_ = -1;
    bool holding_ = false;
};

TEST(ListThroughAPipe, WaitsForAWritersLockAndShowsItsWholeLine) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", kPeikko);
    LineWriterHoldingTheLock writer(dir.filePath("MONSTERS.DAT"),
                                    "Hiisi,hiiteen,H,5,9,8,7,6,5,4,3\r\n");
    ASSERT_TRUE(writer.holding());
    const PipeResult run = list(dir);
    // Checked before the listing's own results: had the second half not been written, they would
    // say nothing about the wait.
    EXPECT_EQ(writer.finish(), 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
    // The fields after H come from the second half, so this row exists only if the listing read
    // the file after the lock was released. Peikko makes the Name column six wide, hence the three
    // blanks after Hiisi.
    EXPECT_NE(run.out.find(
                  "\n   2  Hiisi   hiiteen    H      5     9     8     7     6     5     4   3\n"),
              std::string::npos)
        << run.out;
}

// A file replaced while the listing waits for its lock (an editor that saves by renaming) is
// not the one the name holds: the listing shows what the name holds once the lock is free.
TEST(ListThroughAPipe, ShowsTheFileThatReplacedTheOneItWaitedFor) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", kPeikko);
    HeldLock lock(dir.filePath("MONSTERS.DAT"));
    std::thread editor([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        dir.writeFile("MONSTERS.NEW", "Hiisi,hiiteen,H,5,9,8,7,6,5,4,3\r\n");
        EXPECT_EQ(
            ::rename(dir.filePath("MONSTERS.NEW").c_str(), dir.filePath("MONSTERS.DAT").c_str()),
            0);
        lock.release();
    });
    const PipeResult run = list(dir);
    editor.join();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Hiisi"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Peikko"), std::string::npos) << run.out;
}

std::string manyPeikkos(int lines) {
    std::string file;
    for (int i = 0; i < lines; ++i)
        file += kPeikko;
    return file;
}

// The lock is held only while the file's end is taken: a listing that waits for its reader, as
// one piped into a pager does, leaves the file free for a run that adds a monster.
TEST(ListThroughAPipe, AListingNotYetReadKeepsNoRunWaiting) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", manyPeikkos(5000));  // a table larger than a pipe holds
    int table[2];
    // Close-on-exec keeps both ends out of the programs started later. The copy that dup2 makes as
    // standard output does not carry the flag and survives the exec.
    ASSERT_EQ(pipe2(table, O_CLOEXEC), 0);
    const pid_t listing = fork();
    if (listing == 0) {
        if (chdir(dir.path().c_str()) != 0 || dup2(table[1], STDOUT_FILENO) < 0) _exit(126);
        execl(MENTRY_BINARY, MENTRY_BINARY, "--list", nullptr);
        _exit(127);
    }
    // The reading loop further down ends only when the listing's copy is the last write end and is
    // closed, so the parent must give up its own.
    close(table[1]);
    int waiting = 0;  // bytes in the pipe: a full pipe stops the listing in its next write
    // Waits up to 10 seconds, 1000 steps of 10 ms. 65536 bytes is the usual capacity of a Linux
    // pipe: once that many are waiting, the listing is blocked in a write and cannot have
    // finished.
    for (int tries = 0; tries < 1000 && waiting < 65536; ++tries) {
        usleep(10'000);
        ioctl(table[0], FIONREAD, &waiting);
    }
    EXPECT_GE(waiting, 65536);

    // Started while the listing is still stuck; a lock held until the end of the table would make
    // this run wait. The map key needs no Enter, so "H5" answers two questions, the key H and the
    // colour 5.
    const PipeResult run =
        runWithPipes({MENTRY_BINARY}, "Hiisi\nhiiteen\nH5\n9\n8\n7\n6\n5\n4\n3\n", dir.path());
    std::string shown;
    char buffer[65536];
    // Emptying the pipe lets the listing go on. This must come before waitpid, or the two
    // processes would wait for each other.
    for (ssize_t got; (got = read(table[0], buffer, sizeof buffer)) > 0;)
        shown.append(buffer, static_cast<std::size_t>(got));
    close(table[0]);
    int status = 0;
    waitpid(listing, &status, 0);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Compared inside EXPECT_TRUE so that a failure does not print two texts of 185,000 bytes.
    EXPECT_TRUE(dir.readFile("MONSTERS.DAT") ==
                manyPeikkos(5000) + "Hiisi,hiiteen,H,5,9,8,7,6,5,4,3\r\n");
    // The listing shows the file as it was when it began.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 5001);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Blanks at a row's end are never written, not even those of its last field.
TEST(ListThroughAPipe, ARowEndsWithItsLastTextNotWithBlanks) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", "Peikko,peikkoon,P,2,20,12,3,1,6,2,7  \r\nVajaa  ,vajaa  \r\n");
    const PipeResult run = list(dir);
    EXPECT_EQ(run.out.substr(run.out.find('\n') + 1),
              "   1  Peikko   peikkoon   P      2    20    12     3     1     6     2 7\n"
              "   2  Vajaa    vajaa\n");
}

// Eight bytes of a line are looked at together: a control byte or a code page 437 letter among
// the last few is found wherever the line ends, however its length falls in eights.
TEST(ListThroughAPipe, AByteAmongALinesLastFewIsSeenWhereverTheLineEnds) {
    for (std::size_t name = 1; name <= 8; ++name) {
        SCOPED_TRACE(std::to_string(name) + " bytes of name");
        TempDir dir;
        const std::string numbers = std::string(name, 'N') + ",n,N,2,1,1,1,1,1,1,";
        dir.writeFile("MONSTERS.DAT", numbers + "\x84\r\n" + numbers + "7\r\r\n");
        const PipeResult run = list(dir);
        EXPECT_NE(run.out.find(" \u00e4\n   2  "), std::string::npos) << run.out;
        EXPECT_NE(run.err.find("MONSTERS.DAT:2: a CR inside the line, column " +
                               std::to_string(numbers.size() + 2) + "\n"),
                  std::string::npos)
            << run.err;
    }
}

// A line shorter than eight bytes is looked at byte by byte: its letter is still converted and
// its CR still reported.
TEST(ListThroughAPipe, AByteOfALineShorterThanEightIsSeen) {
    for (std::size_t size = 2; size < 8; ++size) {
        SCOPED_TRACE(std::to_string(size) + " bytes");
        TempDir dir;
        const std::string start(size - 2, 'x');
        dir.writeFile("MONSTERS.DAT", start + "y\x84\r\n" + start + "\ry\r\n");
        const PipeResult run = list(dir);
        EXPECT_NE(run.out.find("  " + start + "y\u00e4\n"), std::string::npos) << run.out;
        EXPECT_NE(run.err.find("MONSTERS.DAT:2: a CR inside the line, column " +
                               std::to_string(size - 1) + "\n"),
                  std::string::npos)
            << run.err;
    }
}

// The sizes of the writes to `descriptor` in a trace of `strace -qq -e trace=write`.
std::vector<long> writeSizes(const std::string& trace, int descriptor) {
    std::vector<long> sizes;
    const std::string call = "write(" + std::to_string(descriptor) + ",";
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(call)) sizes.push_back(std::stol(line.substr(line.rfind(", ") + 2)));
    }
    return sizes;
}

// A write of more than a pipe holds waits halfway for the reader, each time. The table and the
// reports each go out in writes of exactly a pipe buffer, the last one smaller.
TEST(ListThroughAPipe, WritesNoMoreThanAPipeBufferAtATime) {
    if (!straceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
    TempDir dir;
    std::string file;
    for (int i = 0; i < 5000; ++i)  // each line a report: ends with LF alone
        file += "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\n";
    dir.writeFile("MONSTERS.DAT", file);
    const PipeResult run = runWithPipes(
        {"strace", "-qq", "-o", "trace", "-e", "trace=write", "-s", "0", MENTRY_BINARY, "--list"},
        "", dir.path(), kTracedEnvironment);
    EXPECT_EQ(run.exitCode, 1);
    const std::string trace = dir.readFile("trace");
    for (const auto& [descriptor, total] :
         {std::pair{1, run.out.size()}, std::pair{2, run.err.size()}}) {
        SCOPED_TRACE("descriptor " + std::to_string(descriptor));
        const std::vector<long> sizes = writeSizes(trace, descriptor);
        ASSERT_GT(total, std::size_t{2 * 65536});
        ASSERT_EQ(sizes.size(), total / 65536 + 1);
        for (std::size_t i = 0; i + 1 < sizes.size(); ++i)
            EXPECT_EQ(sizes[i], 65536) << "write " << i;
        EXPECT_EQ(sizes.back(), long(total % 65536));
    }
}

// Every line number is as wide as the widest, which only the last lines have.
TEST(ListThroughAPipe, TheLineNumbersAlignToTheWidestOfThem) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", manyPeikkos(10'000));
    const PipeResult run = list(dir);
    const auto rowStart = [&](const std::string& number) {
        return run.out.find("\n" + number + "  Peikko  ") != std::string::npos;
    };
    EXPECT_TRUE(run.out.starts_with(" Line  Name  "));
    EXPECT_TRUE(rowStart("    1"));
    EXPECT_TRUE(rowStart(" 9999"));
    EXPECT_TRUE(rowStart("10000"));
}

TEST(ListThroughAPipe, ATableThatCannotBeWrittenIsAnError) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", kPeikko);
    // Each write to /dev/full fails with ENOSPC. The shell gets the program's path as $0, and exec
    // puts the program in the shell's place, so the status is the program's own.
    const PipeResult run =
        runWithPipes({"sh", "-c", "exec \"$0\" --list >/dev/full", MENTRY_BINARY}, "", dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "monster-entry: write error: No space left on device\n");
}

// Sets the soft and the hard limit alike, in bytes. The limit covers the whole address space,
// program and libraries included, so a value that is too small already stops the program from
// starting.
PipeResult listWithin(const TempDir& dir, long addressSpaceBytes) {
    const std::string limit = std::to_string(addressSpaceBytes);
    return runWithPipes({"prlimit", "--as=" + limit + ":" + limit, MENTRY_BINARY, "--list"}, "",
                        dir.path());
}

TEST(ListAtTheMemoryLimit, AFileOfAnySizeIsListedInLittleMemory) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers reserve address space of their own";
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", manyPeikkos(300'000));  // once 1 GiB of table
    const PipeResult run = listWithin(dir, 64L << 20);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 300'001);
    // The six digits of the last number widen the Line column beyond its heading, so the width has
    // to be known before the first row is written.
    EXPECT_TRUE(run.out.ends_with(
        "\n300000  Peikko  peikkoon   P      2    20    12     3     1     6     2   7\n"));
}

TEST(ListAtTheMemoryLimit, RunningOutOfMemoryIsSaidNeverAnAbort) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers reserve address space of their own";
    TempDir dir;
    // The least address space in which the program starts and lists an empty file.
    dir.writeFile("MONSTERS.DAT", "");
    long least = 1L << 20;
    while (least < (64L << 20) && listWithin(dir, least).exitCode != 0)
        least += 64 << 10;
    ASSERT_LT(least, 64L << 20);

    // Rows, and a line too long to be held whole, which is reported. No line takes more memory
    // than another, so the listing runs short of memory a little below where an empty file is
    // listed, where the program itself still starts.
    dir.writeFile("MONSTERS.DAT",
                  manyPeikkos(3) + std::string(1 << 20, 'x') + ",a,A,2,1,1,1,1,1,1,1\r\n");
    const PipeResult whole = list(dir);
    int saidOutOfMemory = 0;
    int listed = 0;
    for (long limit = least - (64 << 10); limit <= least + (1L << 20); limit += 16 << 10) {
        SCOPED_TRACE(std::to_string(limit) + " bytes of address space");
        const PipeResult run = listWithin(dir, limit);
        EXPECT_EQ(run.exitCode, 1);
        if (run.err == whole.err) {
            EXPECT_EQ(run.out, whole.out);
            ++listed;
        } else {
            EXPECT_TRUE(run.err.ends_with("monster-entry: out of memory\n")) << run.err;
            ++saidOutOfMemory;
        }
    }
    EXPECT_GT(saidOutOfMemory, 0);
    EXPECT_GT(listed, 0);
}

// TERM=xterm: the sixteen ANSI colours, whatever the test's own terminal says.
std::unique_ptr<PtyScreen> listOnTerminal(const TempDir& dir, int columns,
                                          std::vector<std::string> env = {"TERM=xterm"},
                                          int rows = 25) {
    PtyOptions options;
    options.columns = columns;
    options.rows = rows;
    options.workDir = dir.path();
    options.env = std::move(env);
    auto screen =
        std::make_unique<PtyScreen>(std::vector<std::string>{MENTRY_BINARY, "--list"}, options);
    EXPECT_EQ(screen->waitExit(), 1);
    return screen;
}

// The ANSI palette index that shows PC colour `pc`: PC order is blue-green-red.
int ansiIndexOf(int pc) {
    // The table swaps the lowest and the third bit, blue and red, and leaves green alone. PC
    // colour 4, red, becomes 1; the bright bit is added unchanged, so 12 becomes 9.
    constexpr int kAnsiOfPc[] = {0, 4, 2, 6, 1, 5, 3, 7};
    return (pc >= 8 ? 8 : 0) + kAnsiOfPc[pc % 8];
}

TEST(ListOnATerminal, MapCharactersInTheirColoursOnBlackTheRestPlain) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", kFixture);
    // The full table is 95 columns wide, so 120 leave it uncut.
    const auto screen = listOnTerminal(dir, 120);
    std::string table;
    for (int row = 1; row <= 5; ++row)
        table += screen->rowText(row) + "\n";
    EXPECT_EQ(table, kFixtureTable);
    // Reports go to standard error, which is the terminal here too: below the table.
    EXPECT_EQ(screen->rowText(6), "MONSTERS.DAT:3: the maximum hit points '1x0' is not a number");

    // Counted from 1: 4 for Line, 10 for Name and 15 for Inflected, each with a gap of 2, make 35
    // columns before it.
    const int mapColumn = 36;  // Line, Name and Inflected with their gaps before it
    struct Expected {
        int row, pcColour;
        const char* text;
    };
    for (const Expected& e :
         {Expected{2, 10, "F"}, Expected{3, 2, "P"}, Expected{4, 4, "☻"}, Expected{5, 3, "K"}}) {
        const ScreenCell cell = screen->cell(e.row, mapColumn);
        SCOPED_TRACE("row " + std::to_string(e.row));
        EXPECT_EQ(cell.text, e.text);
        EXPECT_EQ(cell.fgIndex, ansiIndexOf(e.pcColour));
        EXPECT_EQ(cell.bgIndex, 0);
    }
    EXPECT_EQ(screen->cell(2, mapColumn + 1).fgIndex, ansiIndexOf(10));  // F1 is one key name
    EXPECT_TRUE(screen->cell(2, mapColumn + 2).fgDefault);
    EXPECT_TRUE(screen->cell(3, 7).fgDefault);  // the name
    EXPECT_TRUE(screen->cell(6, 1).fgDefault);  // the colour ends with its row
}

// Only the map character's cells are painted: the gap and the padding around it, and every other
// row, keep the terminal's own background (on a light theme a painted blank shows as a black bar).
TEST(ListOnATerminal, TheBlanksBesideAMapCharacterKeepTheTerminalsBackground) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", kFixture);
    constexpr int kColumns = 120;
    const auto screen = listOnTerminal(dir, kColumns);
    const int mapColumn = 36;
    // Each row's backgrounds: '.' the terminal's own, 'k' black, '?' any other.
    auto backgrounds = [&](int row) {
        std::string picture;
        for (int column = 1; column <= kColumns; ++column) {
            const ScreenCell cell = screen->cell(row, column);
            picture += cell.bgDefault ? '.' : cell.bgIndex == 0 ? 'k' : '?';
        }
        return picture;
    };
    // The heading, Örkki (F1, two cells), Peikko, Lohikäärme, Kesken, the first report.
    const int mapCells[] = {0, 2, 1, 1, 1, 0};
    for (int row = 1; row <= 6; ++row) {
        const auto painted = static_cast<std::size_t>(mapCells[row - 1]);
        const std::string expected = std::string(mapColumn - 1, '.') + std::string(painted, 'k') +
                                     std::string(kColumns - (mapColumn - 1) - painted, '.');
        EXPECT_EQ(backgrounds(row), expected) << "row " << row;
    }
}

TEST(ListOnATerminal, TwentyFourBitColourWhenTheTerminalHasIt) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", kPeikko);
    PtyOptions options;
    options.workDir = dir.path();
    options.env = {"TERM=xterm", "COLORTERM=truecolor"};
    PtyScreen screen({MENTRY_BINARY, "--list"}, options);
    ASSERT_EQ(screen.waitExit(), 0);
    // Here the names are short: 4, 6 and 9 columns with three gaps of 2 make 25, and the heading
    // Inflected is wider than peikkoon.
    const ScreenCell map = screen.cell(2, 26);
    EXPECT_EQ(map.text, "P");
    // Colour 2 in its exact PC shade, which a palette index would leave to the terminal's own
    // settings.
    EXPECT_EQ(std::vector<int>({map.fgR, map.fgG, map.fgB}), std::vector<int>({0, 170, 0}));
}

TEST(ListOnATerminal, ADumbTerminalGetsNoColours) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", kFixture);
    const auto screen = listOnTerminal(dir, 120, {"TERM=dumb"});
    EXPECT_EQ(screen->rowText(3).substr(0, 36), "   2  Peikko      peikkoon         P");
    EXPECT_TRUE(screen->cell(3, 36).fgDefault);
    // The raw output is searched because the screen would not show an escape sequence that changes
    // nothing visible.
    EXPECT_EQ(screen->ptyOutput().find('\x1b'), std::string::npos);
}

// The names are what --remove takes: they stay whole while a number column can still go, and
// the note about the hidden columns is broken into lines of the terminal's width.
TEST(ListOnATerminal, ANarrowTerminalHidesNumberColumnsBeforeItCutsNames) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", kFixture);
    struct Narrow {
        int columns;
        std::vector<std::string> rows;  // the heading and the rows of lines 2 and 3
        std::string note;               // as the terminal's rows show it
    };
    const Narrow cases[] = {
        {95,
         {"Line  Name        Inflected        Map  Col   HPmax HPmin ARmax ARmin        DMmax    "
          "DMmin Acc",
          "   2  Peikko      peikkoon         P      2      20    12     3     1            6    "
          "    2   7",
          "   3  Lohikäärme  lohikäärmeeseen  ☻      4     1x0    50    10     5           30    "
          "   10   9"},
         ""},
        {91,
         {"Line  Name        Inflected        Map  Col   HPmax HPmin ARmax ARmin        DMmax »",
          "   2  Peikko      peikkoon         P      2      20    12     3     1            6 »",
          "   3  Lohikäärme  lohikäärmeeseen  ☻      4     1x0    50    10     5           30 »"},
         "monster-entry: the terminal's 91 columns hide DMmin, Acc (rows end in »)\n"},
        {60,
         {"Line  Name        Inflected        Map  Col   HPmax HPmin »",
          "   2  Peikko      peikkoon         P      2      20    12 »",
          "   3  Lohikäärme  lohikäärmeeseen  ☻      4     1x0    50 »"},
         "monster-entry: the terminal's 60 columns hide ARmax, ARmin,\nDMmax, DMmin, Acc (rows "
         "end in »)\n"},
        {24,
         {"Line  Name  Infl…  Map »", "   2  Pei…  peik…  P   »", "   3  Loh…  lohi…  ☻   »"},
         "monster-entry: the\nterminal's 24 columns\nhide Col, HPmax, HPmin,\nARmax, ARmin, "
         "DMmax,\n"
         "DMmin, Acc (rows end in\n»)\n"},
    };
    for (const Narrow& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " columns");
        const auto screen = listOnTerminal(dir, c.columns);
        EXPECT_EQ(screen->rowText(1), c.rows[0]);
        EXPECT_EQ(screen->rowText(3), c.rows[1]);
        EXPECT_EQ(screen->rowText(4), c.rows[2]);
        // Each line of the file on one row of its own; what is hidden said once after them, then
        // the reports.
        EXPECT_EQ(screen->rowText(5).substr(0, 4), "   4");
        std::string below;
        for (int row = 6; row <= 14; ++row)
            below += screen->rowText(row) + (screen->rowText(row).empty() ? "" : "\n");
        const std::size_t reports = below.find("MONSTERS.DAT:3:");
        ASSERT_NE(reports, std::string::npos) << below;
        EXPECT_EQ(below.substr(0, reports), c.note);
    }
}

TEST(ListOnATerminal, NarrowerThanTheColumnsNeverHiddenEachRowStillFitsItsRow) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", kFixture);
    for (const int columns : {16, 11, 3}) {
        SCOPED_TRACE(std::to_string(columns) + " columns");
        // Rows enough for the reports below, which wrap.
        const auto screen = listOnTerminal(dir, columns, {"TERM=xterm"}, 200);
        const auto kept = static_cast<std::size_t>(std::min(columns - 2, 4));
        for (int row = 2; row <= 5; ++row) {
            const std::string text = screen->rowText(row);
            EXPECT_EQ(text.substr(0, kept), ("   " + std::to_string(row - 1)).substr(0, kept));
            EXPECT_TRUE(text.ends_with("\u00bb")) << text;
        }
    }
}

TEST(ListThroughAPipe, ANameInUtf8IsReportedAndShownAsTheGameReadsIt) {
    TempDir dir;
    // The UTF-8 bytes of Ö and ö are two letters each in code page 437: 0xC3 0x96 reads as ├û and
    // 0xC3 0xB6 as ├╢.
    dir.writeFile("MONSTERS.DAT", "\xC3\x96rkki,\xC3\xB6rkkiin,O,2,20,12,3,1,6,2,7\r\n" + kPeikko);
    const PipeResult run = list(dir);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "MONSTERS.DAT:1: the name looks like UTF-8 text, the game reads code page 437\n"
              "MONSTERS.DAT:1: the inflected name looks like UTF-8 text, the game reads code page "
              "437\n");
    // substr counts bytes: the 26 characters up to the map key take 33, since ├ and ╢ need three
    // each and û two.
    EXPECT_EQ(run.out.substr(run.out.find('\n') + 1, 33), "   1  ├ûrkki  ├╢rkkiin   O");
}

}  // namespace
}  // namespace mentry::test
