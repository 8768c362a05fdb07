// Where an appended line starts in an existing file, and how the bytes reach it: the 512-byte
// buffer, the close that writes the rest, and the channel numbers a close passes over.
#include <filesystem>

#include <gtest/gtest.h>

#include "files/FileChannels.h"
#include "files/FileTestSupport.h"

namespace mentry {
namespace {

namespace fs = std::filesystem;
using testing::fileBytes;

class AppendTest : public testing::ScratchDirectoryTest {
  protected:
    // One run: open, one line, close.
    static void appendRun(const std::string& line) {
        files::FileChannels channels;
        channels.openAppend("MONSTERS.DAT", 1);
        channels.writeToChannel(1, line);
        channels.closeChannel({1});
    }
};

struct PositionCase {
    std::string label;
    std::string before;
    std::string after;  // once B CR LF is appended
    friend void PrintTo(const PositionCase& c, std::ostream* out) { *out << c.label; }
};

class AppendPositionTest : public AppendTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(AppendPositionTest, PutsTheLineWhereTheTextEnds) {
    testing::writeFileBytes("MONSTERS.DAT", GetParam().before);
    appendRun("B\r\n");
    EXPECT_EQ(fileBytes("MONSTERS.DAT"), GetParam().after);
}

std::string padding(std::size_t count) {
    return std::string(count, 'p');
}

INSTANTIATE_TEST_SUITE_P(
    Files, AppendPositionTest,
    ::testing::Values(
        PositionCase{"Empty", "", "B\r\n"}, PositionCase{"EndsWithLineEnd", "A\r\n", "A\r\nB\r\n"},
        PositionCase{"EndsWithMark", "A\r\n\x1A", "A\r\nB\r\n"},
        PositionCase{"BytesAfterMarkAreCut", "A\r\n\x1AXYZ", "A\r\nB\r\n"},
        PositionCase{"BytesAfterMarkBeyondTheLineAreCut", "A\r\n\x1A" + padding(100), "A\r\nB\r\n"},
        PositionCase{"FirstOfTwoMarks", "A\x1A\x1A", "A\r\nB\r\n"},
        PositionCase{"LastLineWithoutLineEndIsEndedFirst", "A", "A\r\nB\r\n"},
        PositionCase{"OnlyAMark", "\x1A", "B\r\n"},
        PositionCase{"MarkExactly128BeforeTheEnd", "A\x1A" + padding(127), "A\r\nB\r\n"},
        PositionCase{"MarkFurtherBackIsNotLookedFor", "A\x1A" + padding(128),
                     "A\x1A" + padding(128) + "\r\nB\r\n"},
        PositionCase{"MarkBeyond128InALongFile", padding(5000) + "\x1A" + padding(300),
                     padding(5000) + "\x1A" + padding(300) + "\r\nB\r\n"}),
    [](const auto& testCase) { return testCase.param.label; });

TEST_F(AppendTest, TwoRunsGiveTwoLines) {
    appendRun("Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n");
    appendRun("\x99rkki,\x94rkkiin\r\n");
    EXPECT_EQ(fileBytes("MONSTERS.DAT"),
              "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n\x99rkki,\x94rkkiin\r\n");
}

// The buffer is handed over when a byte comes for a full one; what reaches the file then is the
// whole lines among the bytes handed over, so a line longer than the buffer waits for its end.
TEST_F(AppendTest, HandsOverAFullBufferAndWritesOnlyWholeLines) {
    testing::writeFileBytes("MONSTERS.DAT", "A\r\n\x1A");
    files::FileChannels channels;
    channels.openAppend("MONSTERS.DAT", 1);
    channels.writeToChannel(1, padding(500));
    channels.writeToChannel(1, padding(12));
    EXPECT_EQ(fs::file_size("MONSTERS.DAT"), 4u) << "512 bytes stay in the buffer";
    channels.writeToChannel(1, padding(700) + "\r\n");
    EXPECT_EQ(fs::file_size("MONSTERS.DAT"), 4u) << "two pieces of 512 wait for their line end";
    channels.writeToChannel(1, "B\r\n" + padding(600));
    EXPECT_EQ(fileBytes("MONSTERS.DAT"), "A\r\n" + padding(1212) + "\r\nB\r\n")
        << "the lines that ended went in";
    channels.writeToChannel(1, "\r\n");
    channels.closeChannel({1});
    EXPECT_EQ(fileBytes("MONSTERS.DAT"),
              "A\r\n" + padding(1212) + "\r\nB\r\n" + padding(600) + "\r\n");
}

TEST_F(AppendTest, CloseChannelPassesOverNumbersThatAreNotOpen) {
    files::FileChannels channels;
    channels.closeChannel({1});
    channels.openAppend("A.DAT", 3);
    channels.openAppend("B.DAT", 7);
    channels.writeToChannel(3, "a\r\n");
    channels.writeToChannel(7, "b\r\n");
    channels.closeChannel({1, 7, 255, 0, -1});
    EXPECT_TRUE(channels.isOpen(3));
    EXPECT_FALSE(channels.isOpen(7));
    EXPECT_EQ(fileBytes("B.DAT"), "b\r\n");
    channels.closeAllChannels();
    EXPECT_FALSE(channels.isOpen(3));
    EXPECT_EQ(fileBytes("A.DAT"), "a\r\n");
    channels.closeAllChannels();
}

TEST_F(AppendTest, OutputGoesOnlyToAnOpenChannel) {
    files::FileChannels channels;
    channels.openAppend("MONSTERS.DAT", 1);
    EXPECT_EQ(testing::raisedBy([&] { channels.checkOutputChannel(1); }), std::nullopt);
    for (int channel : {0, 2, 256}) {
        EXPECT_EQ(testing::raisedBy([&] { channels.checkOutputChannel(channel); }),
                  runtime::errc::BadFileNameOrNumber);
    }
    channels.closeChannel({1});
    EXPECT_EQ(testing::raisedBy([&] { channels.checkOutputChannel(1); }),
              runtime::errc::BadFileNameOrNumber);
}

// A close keeps whole lines only: what follows the last line end is dropped, also when part of
// it had reached the file already, and the bytes a 0x1A hid come back.
TEST_F(AppendTest, AnUnfinishedLineNeverReachesTheFile) {
    struct Case {
        std::string before;
        std::string written;
        std::string after;
    };
    const Case cases[] = {
        {"", "Peikko,peikkoon,P,2,", ""},
        {"A\r\n\x1AXYZ", padding(700), "A\r\n\x1AXYZ"},
        {"A", "B\r\n" + padding(600), "A\r\nB\r\n"},
        {"A\r\n\x1A" + padding(100), "B\r\n" + padding(30), "A\r\nB\r\n"},
    };
    for (const Case& c : cases) {
        testing::writeFileBytes("MONSTERS.DAT", c.before);
        files::FileChannels channels;
        channels.openAppend("MONSTERS.DAT", 1);
        channels.writeToChannel(1, c.written);
        channels.closeAllChannels();
        EXPECT_EQ(fileBytes("MONSTERS.DAT"), c.after) << c.written.size();
    }
}

}  // namespace
}  // namespace mentry
