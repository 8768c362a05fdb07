// Under an address-space limit too small for the run, the run still ends as a run does: with
// the report "Out of memory" and status 1, or as it would without the limit, and never in an
// abort. The limit is stepped through the range where start-up and the dialogue first fit.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "program/MonsterRun.h"
#include "support/AddressLimit.h"
#include "support/PipeRun.h"
#include "support/Sanitizers.h"

namespace mentry::test {
namespace {

// Below some limit the process image itself cannot be set up (the kernel cannot map it, or the
// C library's start cannot place its thread storage): that run never reaches the program.
constexpr int kLoaderFailed = 127;

TEST(MemoryLimit, ARedirectedRunEndsWithItsReportOrItsLine) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers reserve more address space than any limit";
    const long start = firstLimitThatStarts();
    ASSERT_GT(start, 0);
    long firstWhole = 0;
    for (long bytes = start; bytes <= 8L << 20 && firstWhole == 0; bytes += 4 << 10) {
        TempDir dir;
        const PipeResult run = runWithPipes(limited(bytes, {MENTRY_BINARY}), peikkoAnswers("\n"),
                                            dir.path(), kCodePage437Locale);
        const std::string where = std::to_string(bytes) + " bytes: status " +
                                  std::to_string(run.exitCode) + ", " + run.err;
        if (run.exitCode == kLoaderFailed) continue;
        ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 1) << where;
        if (run.exitCode == 0) {
            EXPECT_EQ(run.out, peikkoTranscript()) << where;
            firstWhole = bytes;
        } else {
            EXPECT_NE(run.out.find("Out of memory"), std::string::npos) << where;
            EXPECT_EQ(run.err, "monster-entry: Out of memory\n") << where;
            EXPECT_TRUE(!dir.exists("MONSTERS.DAT") || dir.readFile("MONSTERS.DAT").empty())
                << where;
        }
    }
    EXPECT_GT(firstWhole, 0) << "no limit let the run through";
}

// On a terminal, from the first limit that lets the program start, in small steps: each run
// shows its dialogue or its report and gives the terminal back.
TEST(MemoryLimit, ARunOnATerminalGivesTheTerminalBack) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers reserve more address space than any limit";
    const long start = firstLimitThatStarts();
    ASSERT_GT(start, 0);
    for (long bytes = start - (64 << 10); bytes <= start + (256 << 10); bytes += 4 << 10) {
        TempDir dir;
        PtyScreen screen(limited(bytes, {MENTRY_BINARY}), PtyOptions{.workDir = dir.path()});
        screen.waitFor([&] {
            return screen.exited() ||
                   screen.screenText().find(kNamePromptUtf8) != std::string::npos;
        });
        if (!screen.exited()) screen.signal(SIGTERM);
        const int status = screen.waitExit();
        const std::string where =
            std::to_string(bytes) + " bytes: status " + std::to_string(status);
        const bool neverStarted =
            bytes < start && (status == kLoaderFailed || status == 128 + SIGSEGV);
        EXPECT_TRUE(neverStarted || status == kLoaderFailed || status == 1 ||
                    status == 128 + SIGTERM)
            << where;
        if (status == 1) {
            EXPECT_NE(screen.screenText().find("Out of memory"), std::string::npos) << where;
        }
        EXPECT_TRUE(screen.termiosRestored()) << where;
        EXPECT_TRUE(screen.modes().cursorVisible()) << where;
    }
}

}  // namespace
}  // namespace mentry::test
