/*
 * Runs small shell commands through runWithPipes to check its streams, exit codes, large transfers
 * and timeout, and then checks that TempDir keeps bytes intact and removes its directory.
 */
#include "support/PipeRun.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "support/TempDir.h"

namespace mentry::test {
namespace {

TEST(PipeRun, InputOutputErrorAndExitCode) {
    // Standard input is a pipe, so the terminal test fails and the shell exits with 4.
    const PipeResult r =
        runWithPipes({"/bin/sh", "-c", "cat; echo oops >&2; [ -t 0 ] || exit 4"}, "line\n");
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.out, "line\n");
    EXPECT_EQ(r.err, "oops\n");
}

TEST(PipeRun, InputIsClosedAfterItsBytes) {
    const PipeResult r = runWithPipes({"/bin/sh", "-c", "wc -c"}, "");
    // Some versions of wc pad the count with blanks, so the first non-blank must be the '0'.
    EXPECT_EQ(r.out.find_first_not_of(' '), r.out.find('0'));
    EXPECT_EQ(r.exitCode, 0);
}

TEST(PipeRun, LargeInputAndOutputDoNotDeadlock) {
    // 1 MiB is more than a pipe holds by default, so writing everything before reading would block
    // both processes.
    const std::string big(1 << 20, 'x');
    const PipeResult r = runWithPipes({"cat"}, big);
    EXPECT_EQ(r.out.size(), big.size());
}

TEST(PipeRun, ChildThatIgnoresItsInput) {
    // The child may exit with most of the input unwritten; the broken pipe must not change its
    // exit code.
    const PipeResult r = runWithPipes({"/bin/sh", "-c", "exit 0"}, std::string(1 << 20, 'x'));
    EXPECT_EQ(r.exitCode, 0);
}

TEST(PipeRun, WorkDirEnvironmentSignalAndTimeout) {
    TempDir dir;
    EXPECT_EQ(runWithPipes({"pwd"}, "", dir.path()).out, dir.path() + "\n");
    EXPECT_EQ(runWithPipes({"/bin/sh", "-c", "echo $X"}, "", "", {"X=1"}).out, "1\n");
    EXPECT_EQ(runWithPipes({"/bin/sh", "-c", "kill -KILL $$"}, "").exitCode, 128 + SIGKILL);
    EXPECT_EQ(runWithPipes({"sleep", "30"}, "", "", {}, 200).exitCode, -1);
}

TEST(TempDir, FilesRoundTripAndTheDirectoryGoes) {
    std::string path;
    {
        TempDir dir;
        path = dir.path();
        // The explicit length 5 keeps the bytes after the embedded zero.
        const std::string bytes("a\0\r\n\xff", 5);
        dir.writeFile("f.bin", bytes);
        EXPECT_TRUE(dir.exists("f.bin"));
        EXPECT_EQ(dir.readFile("f.bin"), bytes);
        EXPECT_FALSE(dir.exists("other"));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace mentry::test
