// A run that a signal ends: what is buffered for a channel reaches its file, nothing more.
#include <gtest/gtest.h>
#include <unistd.h>

#include "files/FileChannels.h"
#include "files/FileTestSupport.h"

namespace mentry {
namespace {

class SignalEndTest : public testing::ScratchDirectoryTest {};

TEST_F(SignalEndTest, BufferedBytesReachTheFileWithoutALineEnd) {
    testing::writeFileBytes("MONSTERS.DAT", "A\r\n\x1A");
    const int code = testing::exitCodeOfChild([] {
        FileChannels channels;
        channels.openAppend("MONSTERS.DAT", 1);
        channels.writeToChannel(1, "Peikko,peikkoon,P,2,");
        channels.finishAllForSignal();
        ::_exit(7);  // dies without any orderly end, as a signal would
        return 0;
    });
    EXPECT_EQ(code, 7);
    EXPECT_EQ(testing::fileBytes("MONSTERS.DAT"), "A\r\nPeikko,peikkoon,P,2,");
}

}  // namespace
}  // namespace mentry
