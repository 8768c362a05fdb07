// Files the host refuses, and full disks: what is raised, what the channel table keeps, and what
// the file holds afterwards.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "files/FileChannels.h"
#include "files/FileTestSupport.h"
#include "support/SmallDisk.h"

namespace mentry {
namespace {

namespace fs = std::filesystem;
using testing::fileBytes;
using testing::raisedBy;

// The code the open raised in a child running as an ordinary user, 0 for none.
int openAsUnprivileged(const std::string& name) {
    return testing::exitCodeOfChild([&name] {
        if (!testing::becomeUnprivileged()) return 250;
        files::FileChannels channels;
        return int(raisedBy([&] { channels.openAppend(name, 1); }).value_or(0));
    });
}

class RefusedAccessTest : public testing::ScratchDirectoryTest {};

TEST_F(RefusedAccessTest, AReadOnlyFileIsRefusedAndUnchanged) {
    testing::writeFileBytes("MONSTERS.DAT", "A\r\n\x1A");
    fs::permissions("MONSTERS.DAT", fs::perms(0444));
    EXPECT_EQ(openAsUnprivileged("MONSTERS.DAT"), runtime::errc::PathFileAccessError);
    EXPECT_EQ(fileBytes("MONSTERS.DAT"), "A\r\n\x1A");
}

TEST_F(RefusedAccessTest, AFileThatOpensForWritingOnlyIsRefused) {
    testing::writeFileBytes("MONSTERS.DAT", "A\r\n");
    fs::permissions("MONSTERS.DAT", fs::perms(0222));
    EXPECT_EQ(openAsUnprivileged("MONSTERS.DAT"), runtime::errc::PathFileAccessError);
    EXPECT_EQ(fileBytes("MONSTERS.DAT"), "A\r\n");
}

TEST_F(RefusedAccessTest, ADirectoryThatRefusesANewFileIsRefused) {
    fs::create_directory("locked");
    fs::permissions("locked", fs::perms(0555));
    EXPECT_EQ(openAsUnprivileged("LOCKED\\MONSTERS.DAT"), runtime::errc::PathFileAccessError);
    EXPECT_TRUE(fs::is_empty("locked"));
}

TEST_F(RefusedAccessTest, ADirectoryThatCannotBeEnteredIsRefused) {
    fs::create_directory("closed");
    fs::permissions("closed", fs::perms(0700));
    EXPECT_EQ(openAsUnprivileged("CLOSED\\MONSTERS.DAT"), runtime::errc::PathFileAccessError);
}

TEST_F(RefusedAccessTest, TooManyOpenFilesIsAnAccessError) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' type checks open a pipe of their own on every check, which no descriptor
    // is left for here; the plain build runs this case.
    GTEST_SKIP() << "needs free descriptors for the sanitizer runtime";
#endif
    const int code = testing::exitCodeOfChild([] {
        files::FileChannels channels;
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        const rlimit limit{rlim_t(lowestFree), rlim_t(lowestFree)};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return 250;
        return int(raisedBy([&] { channels.openAppend("MONSTERS.DAT", 1); }).value_or(0));
    });
    EXPECT_EQ(code, runtime::errc::PathFileAccessError);
}

// MONSTERS.DAT leads to an empty file on a disk that has no room left; the other files are on
// a disk with room.
class DiskFullTest : public testing::ScratchDirectoryTest {
  protected:
    void SetUp() override {
        ScratchDirectoryTest::SetUp();
        disk_.emplace((scratch() / "disk").string(), 4096, 8);
        if (!disk_->mounted()) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
        testing::writeFileBytes(disk_->filePath("MONSTERS.DAT"), "");
        ASSERT_TRUE(disk_->fill("filler"));
        ASSERT_EQ(::symlink("disk/MONSTERS.DAT", "MONSTERS.DAT"), 0);
    }
    void TearDown() override {
        disk_.reset();
        ScratchDirectoryTest::TearDown();
    }
    std::optional<test::SmallDisk> disk_;
    files::FileChannels channels_;
};

TEST_F(DiskFullTest, AtCloseRaisesDiskFullWithTheChannelFree) {
    channels_.openAppend("MONSTERS.DAT", 1);
    channels_.writeToChannel(1, "Peikko\r\n");
    EXPECT_EQ(raisedBy([this] { channels_.closeChannel({1}); }), runtime::errc::DiskFull);
    EXPECT_FALSE(channels_.isOpen(1));
    EXPECT_EQ(raisedBy([this] { channels_.closeAllChannels(); }), std::nullopt);
    EXPECT_EQ(raisedBy([this] { channels_.openAppend("MONSTERS.DAT", 1); }), std::nullopt);
}

TEST_F(DiskFullTest, WhenTheBufferOverflowsClosesTheChannelBeforeRaising) {
    channels_.openAppend("MONSTERS.DAT", 1);
    channels_.openAppend("OTHER.DAT", 2);
    EXPECT_EQ(raisedBy([this] { channels_.writeToChannel(1, "L\r\n" + std::string(600, 'x')); }),
              runtime::errc::DiskFull);
    EXPECT_EQ(raisedBy([this] { channels_.checkOutputChannel(1); }),
              runtime::errc::BadFileNameOrNumber);
    EXPECT_TRUE(channels_.isOpen(2));
}

TEST_F(DiskFullTest, ClosingAllStillClosesTheOthers) {
    channels_.openAppend("A.DAT", 1);
    channels_.openAppend("MONSTERS.DAT", 2);
    channels_.openAppend("Z.DAT", 3);
    for (int channel : {1, 2, 3})
        channels_.writeToChannel(channel, "L\r\n");
    EXPECT_EQ(raisedBy([this] { channels_.closeAllChannels(); }), runtime::errc::DiskFull);
    for (int channel : {1, 2, 3})
        EXPECT_FALSE(channels_.isOpen(channel));
    EXPECT_EQ(fileBytes("A.DAT"), "L\r\n");
    EXPECT_EQ(fileBytes("Z.DAT"), "L\r\n");
}

class FileSizeLimitTest : public testing::ScratchDirectoryTest {};

// The limit falls at several places of a line longer than the buffer: in its first piece, in its
// second, and exactly after the first. The file is as it was, whatever the host stored.
TEST_F(FileSizeLimitTest, AnyPartOfTheLineTheHostStoredIsTakenBack) {
    const std::string before = "A\r\n\x1AXYZ";
    const std::string line = std::string(700, 'x') + "\r\n";
    for (rlim_t limit : {rlim_t(10), rlim_t(3 + 512), rlim_t(600), rlim_t(3 + 701)}) {
        testing::writeFileBytes("MONSTERS.DAT", before);
        const int code = testing::exitCodeOfChild([limit, &line] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit fileSize{limit, limit};
            if (::setrlimit(RLIMIT_FSIZE, &fileSize) != 0) return 250;
            files::FileChannels channels;
            channels.openAppend("MONSTERS.DAT", 1);
            auto raised = raisedBy([&] { channels.writeToChannel(1, line); });
            if (!raised) raised = raisedBy([&] { channels.closeChannel({1}); });
            return channels.isOpen(1) ? 251 : int(raised.value_or(0));
        });
        EXPECT_EQ(code, runtime::errc::DiskFull) << limit;
        EXPECT_EQ(fileBytes("MONSTERS.DAT"), before) << limit;
    }
}

}  // namespace
}  // namespace mentry
