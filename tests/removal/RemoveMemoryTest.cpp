// A removal under an address-space limit too small for it: it ends with the report on standard
// error and nothing on standard output, the stream of the removed row, or it removes the line.
#include <gtest/gtest.h>

#include "removal/RemovalRun.h"
#include "support/AddressLimit.h"
#include "support/Sanitizers.h"

namespace mentry::test {
namespace {

TEST(RemoveMemory, OutOfMemoryIsReportedOnStandardErrorAlone) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers reserve more address space than any limit";
    const long start = firstLimitThatStarts();
    ASSERT_GT(start, 0);
    // 2 MB: more than a removal that held the file could have under the first limits.
    std::string file;
    for (int i = 0; i < 50000; ++i)
        file += "Peikko" + std::to_string(i) + ",peikkoon,P,2,20,12,3,1,6,2,7\r\n";
    std::string without = file;
    without.erase(without.find("Peikko1,"), without.find("Peikko2,") - without.find("Peikko1,"));
    int reported = 0;
    int removed = 0;
    for (long bytes = start; bytes <= 16L << 20 && removed == 0; bytes += 16 << 10) {
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", file);
        const PipeResult run =
            runWithPipes(limited(bytes, {MENTRY_BINARY, "--remove-line", "2"}), "", dir.path());
        if (run.exitCode == 127) continue;  // the process image itself did not fit
        if (run.exitCode == 0) {
            ++removed;
            EXPECT_TRUE(dir.readFile("MONSTERS.DAT") == without) << bytes;
            continue;
        }
        SCOPED_TRACE(bytes);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(run.out.substr(0, 200), "");
        if (run.err.find("monster-entry: ") == 0) ++reported;
        EXPECT_TRUE(dir.readFile("MONSTERS.DAT") == file);
        EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"MONSTERS.DAT"});
    }
    EXPECT_GT(reported, 0);
    EXPECT_EQ(removed, 1);
}

}  // namespace
}  // namespace mentry::test
