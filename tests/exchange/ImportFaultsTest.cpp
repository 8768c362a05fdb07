// An import under attack: killed at each of its system calls, and waiting for a lock that
// another program holds.
#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sstream>

#include "exchange/ExchangeRun.h"
#include "support/HeldLock.h"
#include "support/Tracing.h"

namespace mentry::test {
namespace {

// An old file whose last line lacks its line end, and rows that fill more than one buffer.
const std::string kOldFile = "Peikko,peikkoon,P,2,20,12,3,1,6,2,7";

std::string rowsToImport() {
    std::string csv = kHeader + "\n";
    for (int i = 0; i < 40; ++i)
        csv += "Hiisi" + std::to_string(i) + ",hiiteen,H,5,1,1,1,1,1,1,3\n";
    return csv;
}

std::string fileWithAllRows() {
    std::string file = kOldFile + "\r\n";
    for (int i = 0; i < 40; ++i)
        file += "Hiisi" + std::to_string(i) + ",hiiteen,H,5,1,1,1,1,1,1,3\r\n";
    return file;
}

std::vector<std::string> systemCallsOfAnImport() {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", kOldFile);
    dir.writeFile("in.csv", rowsToImport());
    const std::string log = dir.filePath("calls");
    const PipeResult run =
        runWithPipes({"strace", "-qq", "-o", log, MENTRY_BINARY, "--import", "in.csv"}, "",
                     dir.path(), kTracedEnvironment);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), fileWithAllRows());
    return callNamesIn(dir.readFile("calls"));
}

TEST(ImportFaults, AKillAtAnySystemCallLeavesTheOldFileOrEveryRow) {
    if (!straceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
    const std::vector<std::string> calls = systemCallsOfAnImport();
    std::map<std::string, int> seen;
    int killed = 0;
    for (const std::string& call : calls) {
        const int when = ++seen[call];
        const std::string where = call + " #" + std::to_string(when);
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", kOldFile);
        dir.writeFile("in.csv", rowsToImport());
        const std::string inject = "inject=" + call + ":signal=" + std::to_string(SIGKILL) +
                                   ":when=" + std::to_string(when);
        const PipeResult run = runWithPipes(
            {"strace", "-qq", "-o", "/dev/null", "-e", inject, MENTRY_BINARY, "--import", "in.csv"},
            "", dir.path(), kTracedEnvironment);
        if (run.exitCode == 128 + SIGKILL) ++killed;
        const std::string file = dir.readFile("MONSTERS.DAT");
        EXPECT_TRUE(file == kOldFile || file == fileWithAllRows()) << where << ": " << file.size();
    }
    EXPECT_GT(killed, 20);
    // The rows reach the file in one write; the others go to standard error, and there are none.
    EXPECT_EQ(seen["pwrite64"], 1);
}

TEST(ImportFaults, ALockHeldByAnotherProgramBeyondTheWaitImportsNothing) {
    for (const LockForm kind : kLockForms) {
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", kOldFile);
        dir.writeFile("in.csv", rowsToImport());
        HeldLock lock(dir.filePath("MONSTERS.DAT"), kind);
        // The program waits out its bound for the lock first.
        const PipeResult run =
            runWithPipes({MENTRY_BINARY, "--import", "in.csv"}, "", dir.path(), {}, 30000);
        EXPECT_EQ(run.exitCode, 1) << nameOf(kind);
        EXPECT_EQ(run.err, "monster-entry: MONSTERS.DAT: locked by another program (error 70)\n");
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kOldFile);
    }
}

}  // namespace
}  // namespace mentry::test
