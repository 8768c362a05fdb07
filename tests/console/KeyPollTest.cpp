/*
 * Polls for keys without waiting for one and checks what each call returns. At a keyboard a call
 * gives one key, or the empty string when nothing is waiting or the key is not reported. With
 * redirected input a call takes one byte as it is, and the end of the input ends the program.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/InputRig.h"

namespace mentry::test {
namespace {

using namespace keys;

struct KeyPollTest : ::testing::Test {
    InputRig rig;
    // Set in the constructor, so it holds before a test queues its first key.
    KeyPollTest() { rig.device.typeAhead = true; }
    std::string poll() { return rig.poll.pollKey(); }
};

TEST_F(KeyPollTest, NothingWaitingGivesTheEmptyStringEveryTime) {
    EXPECT_EQ(poll(), "");
    EXPECT_EQ(poll(), "");
    EXPECT_GE(rig.device.presents, 2);  // the screen is shown while the caller's loop waits
}

TEST_F(KeyPollTest, TypeAheadComesBackInOrderOneKeyPerCall) {
    rig.type({"a", enter, f1, up, del, extended(mentry::keys::scan::kAltX),
              extended(mentry::keys::scan::kShiftTab), ctrlC});
    for (const std::string& expected :
         {std::string("a"), enter, f1, up, del, extended(mentry::keys::scan::kAltX),
          extended(mentry::keys::scan::kShiftTab), std::string("\x03")}) {
        EXPECT_EQ(poll(), expected);
    }
    EXPECT_EQ(poll(), "");
}

TEST_F(KeyPollTest, AnUnreportedKeyIsUsedUpAndTheNextKeyWaits) {
    // Queued ahead of "a": the first poll uses this key up and returns nothing, and "a" is left
    // for the second.
    rig.device.typeUnreported();
    rig.type({"a"});
    EXPECT_EQ(poll(), "");
    EXPECT_EQ(poll(), "a");
}

TEST_F(KeyPollTest, BytesTheKeyboardCannotTypeAreNotReported) {
    // The first three cost one empty poll each; 0xFE is reported like an ordinary key.
    rig.type({"\xFD", "\xE0", "\xF0", "\xFE"});
    EXPECT_EQ(poll(), "");
    EXPECT_EQ(poll(), "");
    EXPECT_EQ(poll(), "");
    EXPECT_EQ(poll(), "\xFE");
}

TEST(KeyPollRedirected, ReadsOneByteAsItIs) {
    InputRig rig(false, true);
    // The length is given because the text holds a zero byte, at which the plain literal would
    // end.
    rig.device.feedInput(std::string("A\r\0\xFD", 4));
    EXPECT_EQ(rig.poll.pollKey(), "A");
    EXPECT_EQ(rig.poll.pollKey(), "\r");
    EXPECT_EQ(rig.poll.pollKey(), std::string(1, '\0'));
    EXPECT_EQ(rig.poll.pollKey(), "\xFD");
}

// The run ends without a report, but its work is not done: the caller learns that from the code.
TEST(KeyPollRedirected, TheEndOfTheInputEndsTheProgramKeepingTheCode) {
    InputRig rig(false, true);
    bool channelsClosed = false;
    // Records that the files are ended on this way out of the program too.
    rig.program.slots().filesEnd = [&] { channelsClosed = true; };
    EXPECT_EQ(rig.runToTheEnd([&] { rig.poll.pollKey(); }), runtime::exitcode::Failed);
    EXPECT_TRUE(channelsClosed);
    // The run fails through its exit code alone; the error code stays at 0.
    EXPECT_EQ(rig.errors.currentErrorCode(), 0);
    EXPECT_EQ(rig.direct, "");  // no "Hit any key" with the code unchanged at 0
}

}  // namespace
}  // namespace mentry::test
