// A run that a signal ends: the hook cuts every file back to where the run began writing it, and
// leaves alone what a finished close put on the disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include "files/FileChannels.h"
#include "files/FileTestSupport.h"

namespace mentry {
namespace {

class SignalEndTest : public testing::ScratchDirectoryTest {};

// Plays the run in a child that dies without any orderly end, as a signal's handler would.
void dieAfter(const std::function<void(files::FileChannels&)>& run) {
    const int code = testing::exitCodeOfChild([&run] {
        files::FileChannels channels;
        run(channels);
        channels.undoForSignal();
        ::_exit(7);
        return 0;
    });
    EXPECT_EQ(code, 7);
}

TEST_F(SignalEndTest, APartlyWrittenLineIsTakenBack) {
    testing::writeFileBytes("MONSTERS.DAT", "A\r\n\x1AXYZ");
    dieAfter([](files::FileChannels& channels) {
        channels.openAppend("MONSTERS.DAT", 1);
        channels.writeToChannel(1, std::string(700, 'x'));  // the first 512 bytes are written
    });
    EXPECT_EQ(testing::fileBytes("MONSTERS.DAT"), "A\r\n\x1AXYZ");
}

TEST_F(SignalEndTest, BufferedBytesNeverReachTheFile) {
    testing::writeFileBytes("MONSTERS.DAT", "A\r\n");
    dieAfter([](files::FileChannels& channels) {
        channels.openAppend("MONSTERS.DAT", 1);
        channels.writeToChannel(1, "Peikko,peikkoon,P,2,");
    });
    EXPECT_EQ(testing::fileBytes("MONSTERS.DAT"), "A\r\n");
}

TEST_F(SignalEndTest, AClosedChannelsLineStays) {
    testing::writeFileBytes("MONSTERS.DAT", "A\r\n");
    dieAfter([](files::FileChannels& channels) {
        channels.openAppend("MONSTERS.DAT", 1);
        channels.writeToChannel(1, "B\r\n");
        channels.closeChannel({1});
    });
    EXPECT_EQ(testing::fileBytes("MONSTERS.DAT"), "A\r\nB\r\n");
}

}  // namespace
}  // namespace mentry
