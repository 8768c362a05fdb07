// The costs of a run that a change can raise without any test of its behaviour failing: the
// system calls of a whole redirected run and the user-space instructions of a typed key and of a
// start on a terminal. Each is held against an anchor counted on the same machine, so that the C
// library's own start-up and the processor's instruction set weigh on both alike.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/DialogueTexts.h"
#include "support/PipeRun.h"
#include "support/PtyScreen.h"
#include "support/Sanitizers.h"
#include "support/TempDir.h"
#include "support/Tracing.h"

namespace mentry::test {
namespace {

const std::string kAnswers = "Peikko\npeikkoon\nP2\n20\n12\n3\n1\n6\n2\n7\n";
const std::string kLine = "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n";

// Beyond the floor's calls (prompt, read, open, tail, lock, write, fsync, close, output): the
// standard streams looked at, the handlers of the signals that end a run, the data file's record
// lock beside its flock, its name checked again under the locks, and the signals held while its
// line goes to the disk. Creating the file adds the directory read (opened, read to its end,
// closed after its fsync) for a name in other letter case, and the exclusive create.
constexpr long kCallsBeyondTheFloor = 11;
constexpr long kCallsBeyondTheFloorCreating = 16;

// The system calls of one run, the exec included: standard input from a file, the output thrown
// away, as a script runs it. -1 when it could not be traced.
long systemCalls(const std::string& program, const TempDir& dir) {
    const std::string trace = dir.filePath("trace");
    const PipeResult run = runWithPipes(
        {"sh", "-c", "exec strace -f -qq -o \"$1\" \"$0\" <answers.txt >/dev/null 2>&1", program,
         trace},
        "", dir.path());
    if (run.exitCode != 0) return -1;
    long calls = 0;
    std::istringstream lines(dir.readFile("trace"));
    for (std::string line; std::getline(lines, line);)
        if (line.find('(') != std::string::npos && line.find("+++") == std::string::npos &&
            line.find("---") == std::string::npos)
            ++calls;
    return calls;
}

TEST(RunCost, ARedirectedRunMakesFewSystemCallsBeyondTheFloor) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers' runtime makes system calls of its own";
    if (!straceCanTrace()) GTEST_SKIP() << "strace is missing or cannot trace here";
    TempDir dir;
    dir.writeFile("answers.txt", kAnswers);
    const long creating = systemCalls(MENTRY_BINARY, dir);
    const long appending = systemCalls(MENTRY_BINARY, dir);
    ASSERT_EQ(dir.readFile("MONSTERS.DAT"), kLine + kLine);
    TempDir floorDir;
    floorDir.writeFile("answers.txt", kAnswers);
    floorDir.writeFile("MONSTERS.DAT", kLine);
    const long floor = systemCalls(MENTRY_REDIRECTED_FLOOR, floorDir);
    ASSERT_GT(floor, 0);
    EXPECT_LE(appending, floor + kCallsBeyondTheFloor) << "the floor makes " << floor;
    EXPECT_LE(creating, floor + kCallsBeyondTheFloorCreating) << "the floor makes " << floor;
}

constexpr int kFewKeys = 4;
constexpr int kManyKeys = 24;

// The instructions callgrind counts for a whole run of `argv` on a terminal in which `letters`
// letters are typed, each once the one before it shows (so that each is read and echoed alone);
// -1 when the run went wrong.
long long instructionsOfRun(std::vector<std::string> argv, const std::string& prompt,
                            int firstColumn, int letters, bool endsByEnter) {
    TempDir dir;
    const std::string counts = dir.filePath("callgrind.out");
    // valgrind's own words (a debug-info form it does not know, say) go to a file, not the screen
    // whose cells are read.
    argv.insert(argv.begin(), {"valgrind", "-q", "--log-file=" + dir.filePath("valgrind.log"),
                               "--tool=callgrind", "--callgrind-out-file=" + counts});
    PtyScreen screen(argv, PtyOptions{.workDir = dir.path()});
    if (!screen.waitForText(prompt, 30000)) return -1;
    for (int i = 0; i < letters; ++i) {
        const std::string letter(1, static_cast<char>('a' + i % 26));
        screen.waitQuiet(20);
        screen.send(letter);
        if (!screen.waitFor([&] { return screen.cell(1, firstColumn + i).text == letter; }, 30000))
            return -1;
    }
    if (endsByEnter) {
        screen.send("\r");
    } else {
        screen.waitQuiet(20);    // what follows the first screen done, the run waits for a key
        screen.signal(SIGTERM);  // callgrind writes its counts at a fatal signal too
    }
    screen.waitExit(30000);
    std::ifstream file(counts);
    for (std::string line; std::getline(file, line);)
        if (line.rfind("summary: ", 0) == 0) return std::stoll(line.substr(9));
    return -1;
}

// The user-space instructions of one typed letter: the difference of two runs, per letter.
double instructionsPerKey(const std::vector<std::string>& argv, const std::string& prompt,
                          int firstColumn, bool endsByEnter) {
    const long long few = instructionsOfRun(argv, prompt, firstColumn, kFewKeys, endsByEnter);
    const long long many = instructionsOfRun(argv, prompt, firstColumn, kManyKeys, endsByEnter);
    if (few < 0 || many < 0) return -1;
    return static_cast<double>(many - few) / (kManyKeys - kFewKeys);
}

// A typed letter costs less than four fifths of what bash's line editor (read -e) spends on one.
TEST(RunCost, ATypedKeyCostsFewerInstructionsThanBashsLineEditor) {
    if (kSanitized || !MENTRY_OPTIMISED) GTEST_SKIP() << "counts only an optimised build";
    if (runWithPipes({"valgrind", "--version"}, "").exitCode != 0)
        GTEST_SKIP() << "valgrind is missing";
    const double bash =
        instructionsPerKey({"bash", "--norc", "-c", "read -e -p x y"}, "x", 2, true);
    if (bash <= 0) GTEST_SKIP() << "callgrind cannot count bash's typed keys here";
    // valgrind 3.19 gives up on the DWARF 5 debug info that clang 14 writes.
    if (runWithPipes({"valgrind", "-q", "--tool=none", MENTRY_BINARY, "--version"}, "").exitCode !=
        0)
        GTEST_SKIP() << "valgrind cannot load this build of the program (its debug info)";
    constexpr int kAnswerColumn = 15;  // behind "Hirviön nimi: "
    const double program =
        instructionsPerKey({MENTRY_BINARY}, kNamePromptUtf8, kAnswerColumn, false);
    ASSERT_GT(program, 0);
    EXPECT_LE(program, 0.8 * bash) << "bash read -e: " << bash;
}

// Beyond the floor's start (the same C library's start-up, settings, size, handlers, raw mode, the
// data file's tail, the first screen, the wait), counted up to the first key and ended by SIGTERM:
// the relocation of a position-independent program, the C++ runtime, the screen model and its
// first paint, the handlers of every signal that ends a run, and the end that puts the terminal
// back. Measured at 95,400 in this build with g++ 12 (64,200 in Release); the environment's
// locale loaded at the start (setlocale, 156,000 for C.UTF-8) is far beyond it.
constexpr long long kStartInstructionsBeyondTheFloor = 102000;

// A start on a terminal costs at most a fixed number of user-space instructions more than the
// static C floor of the same work, both counted by callgrind from the exec to the first key.
TEST(RunCost, AStartCostsFewInstructionsBeyondTheFloor) {
    if (kSanitized || !MENTRY_OPTIMISED) GTEST_SKIP() << "counts only an optimised build";
#if defined(__clang__)
    GTEST_SKIP() << "the bound is g++'s code: clang's differs";
#endif
    if (runWithPipes({"valgrind", "--version"}, "").exitCode != 0)
        GTEST_SKIP() << "valgrind is missing";
    if (runWithPipes({"valgrind", "-q", "--tool=none", MENTRY_BINARY, "--version"}, "").exitCode !=
        0)
        GTEST_SKIP() << "valgrind cannot load this build of the program (its debug info)";
    const long long floor = instructionsOfRun({MENTRY_STARTUP_FLOOR}, kNamePromptUtf8, 1, 0, false);
    const long long program = instructionsOfRun({MENTRY_BINARY}, kNamePromptUtf8, 1, 0, false);
    ASSERT_GT(floor, 0);
    ASSERT_GT(program, 0);
    EXPECT_LE(program, floor + kStartInstructionsBeyondTheFloor) << "the floor: " << floor;
}

}  // namespace
}  // namespace mentry::test
