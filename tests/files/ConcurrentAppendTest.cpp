// Runs at the same time in one directory: every run's line must survive.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "files/FileChannels.h"
#include "files/FileTestSupport.h"

namespace mentry {
namespace {

class ConcurrentAppendTest : public testing::ScratchDirectoryTest {};

std::string lineOfRun(int run) {
    // Long enough that a lost race overwrites, short enough for one write at close.
    return "run" + std::to_string(run) + "," + std::string(300, char('a' + run)) + "\r\n";
}

TEST_F(ConcurrentAppendTest, TenRunsLeaveTenWholeLines) {
    constexpr int kRuns = 10;
    testing::writeFileBytes("MONSTERS.DAT", "OLD\r\n\x1A");
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> runs;
    for (int run = 0; run < kRuns; ++run) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(gate[1]);
            files::FileChannels channels;
            channels.openAppend("MONSTERS.DAT", 1);
            char ignored;
            // Every run has opened the file before any of them writes.
            (void)::read(gate[0], &ignored, 1);
            channels.writeToChannel(1, lineOfRun(run));
            channels.closeChannel({1});
            ::_exit(0);
        }
        runs.push_back(child);
    }
    ::close(gate[0]);
    ::usleep(100 * 1000);  // lets the runs reach the gate; a late run only makes the race easier
    ::close(gate[1]);
    for (pid_t child : runs) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    std::vector<std::string> expected{"OLD\r\n"};
    for (int run = 0; run < kRuns; ++run)
        expected.push_back(lineOfRun(run));
    std::vector<std::string> lines;
    std::istringstream file(testing::fileBytes("MONSTERS.DAT"));
    for (std::string line; std::getline(file, line);)
        lines.push_back(line + "\n");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "OLD\r\n");
    std::sort(expected.begin(), expected.end());
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, expected);
}

// Another program holds the file's lock: the wait is bounded, what it does between the tries may
// end the run, and either way nothing is written and the end does not wait again.
TEST_F(ConcurrentAppendTest, ALockHeldByAnotherProgramIsWaitedForOnlySoLong) {
    testing::writeFileBytes("MONSTERS.DAT", "OLD\r\n");
    const int other = ::open("MONSTERS.DAT", O_RDWR | O_CLOEXEC);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    struct Stop {};
    for (const bool stopped : {false, true}) {
        int ticks = 0;
        files::FileChannels channels;
        channels.setLockWait({std::chrono::milliseconds(200), [&] {
                                  ++ticks;
                                  if (stopped) throw Stop{};
                              }});
        channels.openAppend("MONSTERS.DAT", 1);
        channels.writeToChannel(1, "NEW\r\n");
        if (stopped) {
            EXPECT_THROW(channels.closeChannel({1}), Stop);
            EXPECT_EQ(ticks, 1);
        } else {
            EXPECT_EQ(testing::raisedBy([&] { channels.closeChannel({1}); }),
                      runtime::errc::PermissionDenied);
            EXPECT_GT(ticks, 1);
        }
        const int ticksBefore = ticks;
        EXPECT_EQ(testing::raisedBy([&] { channels.closeAllChannels(); }), std::nullopt);
        EXPECT_EQ(ticks, ticksBefore);
        EXPECT_EQ(testing::fileBytes("MONSTERS.DAT"), "OLD\r\n");
    }
    ::close(other);
}

}  // namespace
}  // namespace mentry
