// Faults the host reports at a chosen system call of the channel steps (channel_steps), injected
// by the system call tracer.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/PipeRun.h"
#include "support/TempDir.h"
#include "support/Tracing.h"

namespace mentry {
namespace {

using test::PipeResult;
using test::runWithPipes;
using test::TempDir;

const std::string kOldFile = "A\r\n";
// The sanitizers' leak check cannot run under a tracer.
const char* const kNoLeakCheckUnderTracer = "ASAN_OPTIONS=detect_leaks=0";

PipeResult stepsUnderTracer(const TempDir& dir, std::vector<std::string> options) {
    std::vector<std::string> argv = {"strace", "-qq"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(CHANNEL_STEPS);
    return runWithPipes(argv, "", dir.path(), {kNoLeakCheckUnderTracer});
}

// Which close, counted among all the closes of a run, closes the descriptor of the channel's
// writes: the first close of it after its second write.
int closeAfterSecondWrite() {
    TempDir dir;
    TempDir traceDir;
    dir.writeFile("MONSTERS.DAT", kOldFile);
    stepsUnderTracer(dir, {"-o", traceDir.filePath("trace"), "-e", "trace=close,pwrite64"});
    std::istringstream lines(traceDir.readFile("trace"));
    int closes = 0;
    int writes = 0;
    std::string descriptor;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("pwrite64(", 0) == 0) {
            ++writes;
            descriptor = line.substr(9, line.find(',') - 9);
        } else if (line.rfind("close(", 0) == 0) {
            ++closes;
            if (writes >= 2 && line.rfind("close(" + descriptor + ")", 0) == 0) return closes;
        }
    }
    return 0;
}

// A write that fails after an earlier one stored its piece is undone, and the channel stays
// open; once undone it holds nothing that reached the disk, so a close that fails then loses
// what it says: its failure is raised, not taken for the warning of a line already on the disk.
TEST(ChannelFaults, AFailingCloseAfterAnUndoneWriteIsRaised) {
    if (!test::straceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
    const int close = closeAfterSecondWrite();
    ASSERT_GT(close, 0);
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", kOldFile);
    const PipeResult run =
        stepsUnderTracer(dir, {"-o", "/dev/null", "-e", "inject=pwrite64:error=EIO:when=2", "-e",
                               "inject=close:error=ENOMEDIUM:when=" + std::to_string(close)});
    // 57: the device's I/O error of the write; 71: the close's "Disk not ready".
    EXPECT_EQ(run.out, "write 57 open 1\nclose 71 open 0\n") << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kOldFile);
}

}  // namespace
}  // namespace mentry
