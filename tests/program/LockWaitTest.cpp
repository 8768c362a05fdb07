// A data file that another run holds locked is tried again now and then while the run waits,
// not over and over: the tries while the lock is held for a while are few.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "support/HeldLock.h"
#include "support/PipeRun.h"
#include "support/TempDir.h"
#include "support/Tracing.h"

namespace mentry::test {
namespace {

const std::string kAnswers = "Peikko\npeikkoon\nP2\n1\n1\n1\n1\n1\n1\n1\n";
const std::string kLine = "Peikko,peikkoon,P,2,1,1,1,1,1,1,1\r\n";

// The tries for the lock in a trace: flock calls and record-lock requests.
int lockTries(const std::string& trace) {
    std::istringstream lines(trace);
    int tries = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("flock(") != std::string::npos || line.find("F_SETLK") != std::string::npos)
            ++tries;
    }
    return tries;
}

TEST(LockWait, ALockHeldForASecondIsTriedAFewTimesNotOverAndOver) {
    if (!straceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
    TempDir dir;
    TempDir traceDir;
    dir.writeFile("MONSTERS.DAT", "");
    HeldLock lock(dir.filePath("MONSTERS.DAT"));
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        lock.release();
    });
    const PipeResult run = runWithPipes({"strace", "-f", "-qq", "-e", "trace=flock,fcntl", "-o",
                                         traceDir.filePath("trace"), MENTRY_BINARY},
                                        kAnswers, dir.path(), {"ASAN_OPTIONS=detect_leaks=0"});
    releaser.join();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kLine);
    // A try every 50 ms makes some twenty in a second; a loop without its pause, thousands.
    const int tries = lockTries(traceDir.readFile("trace"));
    EXPECT_GT(tries, 1);
    EXPECT_LT(tries, 200);
}

}  // namespace
}  // namespace mentry::test
