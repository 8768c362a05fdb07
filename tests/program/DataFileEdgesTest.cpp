// What the dialogue makes of a MONSTERS.DAT that is no file (a socket), of a new file whose
// name does not reach the disk, of the bytes after an end-of-file mark, and of a link planted
// in a shared directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "program/MonsterRun.h"
#include "support/BoundSocket.h"
#include "support/PipeRun.h"
#include "support/TempDir.h"
#include "support/Tracing.h"

namespace mentry::test {
namespace {

const std::string kPeikkoLine = "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n";

// A socket opens as a device with nothing behind it would: it is no data file, as a character
// device is not.
TEST(DataFileEdges, ASocketIsNoDataFile) {
    TempDir dir;
    const BoundSocket socket(dir.filePath("MONSTERS.DAT"));
    const PipeResult run = runWithPipes({MENTRY_BINARY}, peikkoAnswers("\n"), dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("( 75 )"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "monster-entry: MONSTERS.DAT: not a regular file (error 75)\n");
}

// The line is on the disk when the new name's directory fails to follow it: the run stands, and
// says what a crash could still take.
TEST(DataFileEdges, ANewFileWhoseDirectoryFailsToReachTheDiskKeepsItsLine) {
    if (!straceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
    for (const char* error : {"EIO", "ENOSPC"}) {
        TempDir dir;
        const PipeResult run =
            runWithPipes({"strace", "-qq", "-o", "/dev/null", "-e",
                          std::string("inject=fsync:error=") + error + ":when=2", MENTRY_BINARY},
                         peikkoAnswers("\n"), dir.path(), {"ASAN_OPTIONS=detect_leaks=0"});
        EXPECT_EQ(run.exitCode, 0) << error << run.err;
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kPeikkoLine) << error;
        EXPECT_NE(run.err.find("MONSTERS.DAT: the line is on the disk, but the new file's name "
                               "could not be put there"),
                  std::string::npos)
            << run.err;
    }
}

// The bytes after an end-of-file mark were never part of the text: the line goes in over the
// mark, and what stood after it does not become a broken line after the new one.
TEST(DataFileEdges, TheBytesAfterAnEndOfFileMarkAreCutByTheNewLine) {
    TempDir dir;
    const std::string text = "Hiisi,hiiteen,H,5,1,1,1,1,1,1,3\r\n";
    dir.writeFile("MONSTERS.DAT", text + "\x1A" + std::string(100, 'x'));
    const PipeResult run = runWithPipes({MENTRY_BINARY}, peikkoAnswers("\n"), dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), text + kPeikkoLine);
}

// In a sticky directory that everyone may write to, the dialogue follows a link only when it is
// the user's own or the directory owner's, whether or not the kernel's rule is switched on.
TEST(DataFileEdges, ALinkOfAnotherUserInASharedStickyDirectoryGetsNoLine) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to own the links";
    for (const uid_t linkOwner : {uid_t(0), uid_t(1001)}) {
        TempDir outside;
        outside.writeFile("MONSTERS.DAT", "");
        TempDir shared;
        ASSERT_EQ(chmod(shared.path().c_str(), 01777), 0);
        const std::string link = shared.filePath("MONSTERS.DAT");
        ASSERT_EQ(symlink(outside.filePath("MONSTERS.DAT").c_str(), link.c_str()), 0);
        ASSERT_EQ(lchown(link.c_str(), linkOwner, linkOwner), 0);
        const PipeResult run = runWithPipes({MENTRY_BINARY}, peikkoAnswers("\n"), shared.path());
        if (linkOwner == 0) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(outside.readFile("MONSTERS.DAT"), kPeikkoLine);
            continue;
        }
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "monster-entry: MONSTERS.DAT: Permission denied (error 75)\n");
        EXPECT_EQ(outside.readFile("MONSTERS.DAT"), "");
    }
}

}  // namespace
}  // namespace mentry::test
