// Opening MONSTERS.DAT and other names in a real current directory: which host file each name
// reaches, what is created, and the refusals.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "files/FileChannels.h"
#include "files/FileTestSupport.h"
#include "support/QuotedText.h"

namespace mentry {
namespace {

namespace fs = std::filesystem;
using testing::raisedBy;

// These tests open names through a channel table and then look at the host's own files, byte by
// byte, to see where the text went. The table-driven suites derive from this fixture and share its
// helper: one checks the file each typed name reaches, the other the error code each refused open
// raises. Several tests change the current directory, after which plain relative names no longer
// start at the scratch directory and checks go through scratch() instead.
class OpenAppendTest : public testing::ScratchDirectoryTest {
  protected:
    // Opens the name on channel 1, writes one line and closes it.
    void appendLine(const std::string& name, const std::string& line) {
        // A short line stays in the channel's buffer until the close, so the file can be compared
        // only after all three steps. The close also frees channel 1 for the next call.
        channels_.openAppend(name, 1);
        channels_.writeToChannel(1, line);
        channels_.closeChannel({1});
    }

    files::FileChannels channels_;
};

TEST_F(OpenAppendTest, CreatesAMissingFileEmptyAndKeepsIt) {
    // The file has to exist from the open on, not from the first write. The size is taken again
    // after the close because closing a channel that wrote nothing must add no bytes.
    channels_.openAppend("MONSTERS.DAT", 1);
    EXPECT_TRUE(fs::exists("MONSTERS.DAT"));
    EXPECT_EQ(fs::file_size("MONSTERS.DAT"), 0u);
    channels_.closeChannel({1});
    EXPECT_EQ(fs::file_size("MONSTERS.DAT"), 0u);
}

struct HostNameCase {
    std::string typed;
    std::string hostFile;  // relative to the scratch directory
    // GoogleTest finds this by argument-dependent lookup and uses it to show the parameter when a
    // case fails.
    friend void PrintTo(const HostNameCase& c, std::ostream* out) {
        *out << test::QuotedText{c.typed};
    }
};

class HostNameTest : public OpenAppendTest, public ::testing::WithParamInterface<HostNameCase> {};

TEST_P(HostNameTest, ReachesTheHostFile) {
    // The test runs one level down so that a name starting with .. still lands inside the scratch
    // directory.
    fs::create_directory("game");
    fs::create_directory("game/Sub");
    ASSERT_EQ(::chdir("game"), 0);
    appendLine(GetParam().typed, "L\r\n");
    EXPECT_EQ(testing::fileBytes(scratch() / GetParam().hostFile), "L\r\n");
}

// A name without a dot spills into the extension: VERYLONGNAME gives VERYLONG and NAM, and the
// last E is dropped. New files get upper-case names, while directories that exist are matched in
// any case, so sub finds Sub. LPT1 is an ordinary file here; only with its colon is it refused as
// a device.
INSTANTIATE_TEST_SUITE_P(Names, HostNameTest,
                         ::testing::Values(HostNameCase{"MONSTERS.DAT", "game/MONSTERS.DAT"},
                                           HostNameCase{"monsters.dat", "game/MONSTERS.DAT"},
                                           HostNameCase{"..\\MONSTERS.DAT", "MONSTERS.DAT"},
                                           HostNameCase{"../GAME/X.DAT", "game/X.DAT"},
                                           HostNameCase{"VERYLONGNAME", "game/VERYLONG.NAM"},
                                           HostNameCase{"FILE.DATA", "game/FILE.DAT"},
                                           HostNameCase{"LPT1", "game/LPT1"},
                                           HostNameCase{"sub\\x.dat", "game/Sub/X.DAT"},
                                           HostNameCase{"C:.\\SUB/Y", "game/Sub/Y"}));

TEST_F(OpenAppendTest, UsesAnExistingFileWhoseNameDiffersInCase) {
    // The lower-case file is written directly, since openAppend would create it in upper case.
    testing::writeFileBytes("monsters.dat", "A\r\n");
    appendLine("MONSTERS.DAT", "B\r\n");
    EXPECT_EQ(testing::fileBytes("monsters.dat"), "A\r\nB\r\n");
    EXPECT_FALSE(fs::exists("MONSTERS.DAT"));
}

// The exact name wins over one in other letter case also when it is a link to a missing file.
TEST_F(OpenAppendTest, ALinkToAMissingFileUnderTheExactNameGetsTheLine) {
    testing::writeFileBytes("monsters.dat", "A\r\n");
    // The link dangles, so a lookup that follows links would report the exact name as missing and
    // fall back to monsters.dat. Opening through the link creates TARGET.DAT.
    ASSERT_EQ(::symlink("TARGET.DAT", "MONSTERS.DAT"), 0);
    appendLine("MONSTERS.DAT", "B\r\n");
    EXPECT_EQ(testing::fileBytes("TARGET.DAT"), "B\r\n");
    EXPECT_EQ(testing::fileBytes("monsters.dat"), "A\r\n");
}

TEST_F(OpenAppendTest, ACurrentDirectoryThatIsGoneIsNoDrive) {
    fs::create_directory("gone");
    ASSERT_EQ(::chdir("gone"), 0);
    ASSERT_EQ(::rmdir((scratch() / "gone").c_str()), 0);
    // The second name leads to the parent, which still exists, yet it is refused too, and nothing
    // may appear there.
    for (const char* name : {"MONSTERS.DAT", "..\\MONSTERS.DAT"}) {
        EXPECT_EQ(raisedBy([&] { channels_.openAppend(name, 1); }),
                  runtime::errc::DeviceUnavailable)
            << name;
    }
    EXPECT_FALSE(fs::exists(scratch() / "MONSTERS.DAT"));
}

TEST_F(OpenAppendTest, FindsTheCurrentDirectoryBelowLongAndDeepHostNames) {
    // Parts such as x.y.z and .hidden could not be typed as names themselves; being above the
    // current directory must not matter.
    const fs::path deep =
        "a-directory-with-a-long-name/x.y.z/.hidden/another-long-one/and-more/"
        "still-deeper/and-deeper-yet/last";
    fs::create_directories(deep);
    ASSERT_EQ(::chdir(deep.c_str()), 0);
    appendLine("MONSTERS.DAT", "L\r\n");
    EXPECT_EQ(testing::fileBytes(scratch() / deep / "MONSTERS.DAT"), "L\r\n");
    // Going up and back down by another letter case must reach the same file, so M follows L.
    appendLine("..\\LAST\\MONSTERS.DAT", "M\r\n");
    EXPECT_EQ(testing::fileBytes(scratch() / deep / "MONSTERS.DAT"), "L\r\nM\r\n");
}

struct RefusedCase {
    std::string typed;
    int channel;
    runtime::ErrorCode code;
    friend void PrintTo(const RefusedCase& c, std::ostream* out) {
        *out << test::QuotedText{c.typed} << " on " << c.channel;
    }
};

class RefusedOpenTest : public OpenAppendTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedOpenTest, RaisesAndCreatesNothing) {
    // This file is the single entry counted at the end, and it also stands as a path part that is
    // no directory.
    testing::writeFileBytes("PLAIN.TXT", "");
    EXPECT_EQ(raisedBy([this] { channels_.openAppend(GetParam().typed, GetParam().channel); }),
              GetParam().code);
    EXPECT_FALSE(channels_.isOpen(GetParam().channel));
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

// The cases fix the order of the checks: a malformed name is reported even on channel 0, a bad
// channel number comes before a device name, and only then is the device refused.
INSTANTIATE_TEST_SUITE_P(
    Names, RefusedOpenTest,
    ::testing::Values(RefusedCase{"", 1, runtime::errc::BadFileNameOrNumber},
                      RefusedCase{"MONSTERS.DAT", 0, runtime::errc::BadFileNameOrNumber},
                      RefusedCase{"MONSTERS.DAT", 256, runtime::errc::BadFileNameOrNumber},
                      RefusedCase{"LPT1:", 1, runtime::errc::DeviceUnavailable},
                      RefusedCase{"scrn:", 1, runtime::errc::DeviceUnavailable},
                      RefusedCase{"scrn:", 0, runtime::errc::BadFileNameOrNumber},
                      RefusedCase{"VERYLONGNAME.DAT", 1, runtime::errc::BadFileName},
                      RefusedCase{"NAME.A.B", 1, runtime::errc::BadFileName},
                      RefusedCase{".PROFILE", 1, runtime::errc::BadFileName},
                      RefusedCase{"X*.DAT", 0, runtime::errc::BadFileName},  // the name comes first
                      RefusedCase{"D:MONSTERS.DAT", 1, runtime::errc::DeviceUnavailable},
                      RefusedCase{"D:\\MONSTERS.DAT", 1, runtime::errc::DeviceUnavailable},
                      RefusedCase{"NODIR\\MONSTERS.DAT", 1, runtime::errc::PathNotFound},
                      RefusedCase{"PLAIN.TXT\\MONSTERS.DAT", 1, runtime::errc::PathNotFound},
                      RefusedCase{"..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\X", 1,
                                  runtime::errc::BadFileName}));

TEST_F(OpenAppendTest, RefusesAChannelThatIsOpen) {
    channels_.openAppend("MONSTERS.DAT", 1);
    // OTHER.DAT is a different file, so only the busy channel can be the reason, and the refusal
    // must come before the file is created.
    EXPECT_EQ(raisedBy([this] { channels_.openAppend("OTHER.DAT", 1); }),
              runtime::errc::FileAlreadyOpen);
    EXPECT_FALSE(fs::exists("OTHER.DAT"));
}

TEST_F(OpenAppendTest, RefusesTheSameFileOnASecondChannel) {
    fs::create_directory("game");
    ASSERT_EQ(::chdir("game"), 0);
    ::symlink("MONSTERS.DAT", "LINK.DAT");
    channels_.openAppend("MONSTERS.DAT", 1);
    // Sameness is judged by the file reached, not the spelling. No directory sub exists here, so
    // sub\.. has to cancel out without being looked up. LINK.DAT leads to the file that the first
    // open created.
    for (const char* sameFile :
         {"MONSTERS.DAT", "monsters.dat", ".\\MONSTERS.DAT", "..\\game\\MONSTERS.DAT",
          "sub\\..\\Monsters.Dat", "MONSTERS.DATA", "LINK.DAT"}) {
        EXPECT_EQ(raisedBy([&] { channels_.openAppend(sameFile, 2); }),
                  runtime::errc::FileAlreadyOpen)
            << sameFile;
        EXPECT_FALSE(channels_.isOpen(2));
    }
}

TEST_F(OpenAppendTest, LeavesTheChannelFreeAfterAFailure) {
    EXPECT_EQ(raisedBy([this] { channels_.openAppend("NODIR\\X", 1); }),
              runtime::errc::PathNotFound);
    // Had the failed open kept channel 1, this open would raise FileAlreadyOpen.
    appendLine("MONSTERS.DAT", "L\r\n");
    EXPECT_EQ(testing::fileBytes("MONSTERS.DAT"), "L\r\n");
}

TEST_F(OpenAppendTest, OpensOnEveryChannelNumber) {
    // 1 and 255 are the ends of the accepted range; 0 and 256 are among the refused cases.
    channels_.openAppend("LOW.DAT", 1);
    channels_.openAppend("HIGH.DAT", 255);
    channels_.writeToChannel(255, "H\r\n");
    // An empty list closes every open channel, which also writes out the line buffered on 255.
    channels_.closeChannel({});
    EXPECT_FALSE(channels_.isOpen(1));
    EXPECT_FALSE(channels_.isOpen(255));
    EXPECT_EQ(testing::fileBytes("HIGH.DAT"), "H\r\n");
}

// A pipe holds no line of its own: the line reaches a program that reads it, and without one the
// open is refused before anything is asked.
TEST_F(OpenAppendTest, APipeTakesTheLineOnlyWhenAnotherProgramReadsIt) {
    ASSERT_EQ(::mkfifo("MONSTERS.DAT", 0644), 0);
    EXPECT_EQ(raisedBy([this] { channels_.openAppend("MONSTERS.DAT", 1); }),
              runtime::errc::PathFileAccessError);
    // Without O_NONBLOCK this open would wait for a writer. The reader must exist before the
    // append and stay open, so that the bytes remain in the pipe after the writer closes.
    const int reader = ::open("MONSTERS.DAT", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    appendLine("MONSTERS.DAT", "L\r\n");
    // Three bytes are read into eight zeroed ones, so the text is still terminated when it is made
    // a string.
    char got[8] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 3);
    EXPECT_EQ(std::string(got), "L\r\n");
    ::close(reader);
}

}  // namespace
}  // namespace mentry
