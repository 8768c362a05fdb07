// A removal under an address-space limit too small for it: it ends with the report on standard
// error and nothing on standard output, the stream of the removed row, or it removes the line.
#include <gtest/gtest.h>

#include "removal/RemovalRun.h"
#include "support/Sanitizers.h"

namespace mentry::test {
namespace {

std::vector<std::string> limited(long bytes, std::vector<std::string> argv) {
    argv.insert(argv.begin(), {"prlimit", "--as=" + std::to_string(bytes)});
    return argv;
}

// The least limit, in steps of 16 KiB, under which the program starts at all.
long firstLimitThatStarts() {
    for (long bytes = 1L << 20; bytes <= 8L << 20; bytes += 16 << 10) {
        if (runWithPipes(limited(bytes, {MENTRY_BINARY, "--version"}), "").exitCode == 0)
            return bytes;
    }
    return 0;
}

TEST(RemoveMemory, OutOfMemoryIsReportedOnStandardErrorAlone) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers reserve more address space than any limit";
    const long start = firstLimitThatStarts();
    ASSERT_GT(start, 0);
    int reported = 0;
    int removed = 0;
    for (long bytes = start; bytes <= 16L << 20 && removed == 0; bytes += 16 << 10) {
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", wholeFile());
        const PipeResult run =
            runWithPipes(limited(bytes, {MENTRY_BINARY, "--remove-line", "2"}), "", dir.path());
        if (run.exitCode == 127) continue;  // the process image itself did not fit
        if (run.exitCode == 0) {
            ++removed;
            EXPECT_EQ(dir.readFile("MONSTERS.DAT"), fileWithout(2)) << bytes;
            continue;
        }
        SCOPED_TRACE(bytes);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(run.out, "");
        if (run.err.find("monster-entry: ") == 0) ++reported;
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), wholeFile());
        EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"MONSTERS.DAT"});
    }
    EXPECT_GT(reported, 0);
    EXPECT_EQ(removed, 1);
}

}  // namespace
}  // namespace mentry::test
