/*
 * Prints through a selected output channel and checks which bytes reach the file side and which
 * reach the screen. Selecting a channel first asks the attached sink whether it takes output; from
 * then on printed bytes go to writeToChannel, until the statement ends or is abandoned and the
 * target returns to 0, the console. The fake sink collects the bytes per channel, so a test can
 * compare them with the screen state held by the fixture.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "console/ConsoleOutputFixture.h"

namespace mentry::test {

using runtime::raiseError;

namespace {

// The file side as the console sees it: which channels take output, and what each received.
class FakeChannels : public runtime::ChannelSink {
  public:
    std::set<int> openForOutput{1};
    std::set<int> openForInput{2};
    std::map<int, std::string> written;

    void checkOutputChannel(int channel) override {
        // Tested before the other set, because channel 2 is missing from openForOutput too and
        // would otherwise raise BadFileNameOrNumber.
        if (openForInput.contains(channel)) raiseError(runtime::errc::BadFileMode);
        if (!openForOutput.contains(channel)) raiseError(runtime::errc::BadFileNameOrNumber);
    }
    void writeToChannel(int channel, std::string_view bytes) override { written[channel] += bytes; }
};

class ChannelOutput : public ConsoleFixture {
  protected:
    // The body runs after the base and the channels member are constructed, so a live sink is
    // attached to a finished output.
    ChannelOutput() { output.attachChannels(channels); }

    FakeChannels channels;
};

TEST_F(ChannelOutput, ItemsGoToTheChannelUntilTheStatementEnds) {
    const console::ScreenState before = state();
    output.selectOutputChannel(1);
    EXPECT_EQ(output.target(), 1);
    print("Peikko,peikkoon,");
    print("P,2,");
    output.endPrintStatement();
    EXPECT_EQ(output.target(), 0);
    EXPECT_EQ(channels.written[1], "Peikko,peikkoon,P,2,");
    // Equal states show that neither the cells nor the cursor moved while the channel was
    // selected.
    EXPECT_EQ(state(), before);

    print("console");
    EXPECT_EQ(textAt(1, 1, 7), "console");
    EXPECT_EQ(channels.written[1], "Peikko,peikkoon,P,2,");
}

TEST_F(ChannelOutput, ALineEndWritesCrLfAndEndsTheStatement) {
    output.selectOutputChannel(1);
    print("20,12,3,1,6,2,7", console::FollowUp::LineEnd);
    EXPECT_EQ(channels.written[1], "20,12,3,1,6,2,7\r\n");
    // The line end closes the statement by itself; there is no call of endPrintStatement here.
    EXPECT_EQ(output.target(), 0);
    expectCursorAt(1, 1);
}

TEST_F(ChannelOutput, LongTextsAreNeitherFittedNorWrapped) {
    const std::string line(300, 'x');
    output.selectOutputChannel(1);
    print("ab");
    print(line, console::FollowUp::LineEnd);
    EXPECT_EQ(channels.written[1], "ab" + line + "\r\n");
}

TEST_F(ChannelOutput, ControlBytesGoToTheFileAsTheyAre) {
    output.selectOutputChannel(1);
    print("a\rb\n\x07\x0c", console::FollowUp::LineEnd);
    EXPECT_EQ(channels.written[1], "a\rb\n\x07\x0c\r\n");
    EXPECT_EQ(device.bells, 0);
}

TEST_F(ChannelOutput, AnAbandonedStatementReturnsToTheConsole) {
    output.selectOutputChannel(1);
    output.abandonStatement();
    print("x");
    EXPECT_EQ(state().cell(1, 1).character, 'x');
    // Uses count, since indexing the map would insert an empty entry for channel 1.
    EXPECT_EQ(channels.written.count(1), 0u);
}

TEST_F(ChannelOutput, TheChannelsOwnErrorsLeaveTheTargetOnTheConsole) {
    EXPECT_EQ(raisedBy([&] { output.selectOutputChannel(3); }), runtime::errc::BadFileNameOrNumber);
    // The sink raises before the target changes, so a failed selection leaves nothing to undo.
    EXPECT_EQ(output.target(), 0);
    EXPECT_EQ(raisedBy([&] { output.selectOutputChannel(2); }), runtime::errc::BadFileMode);
    EXPECT_EQ(output.target(), 0);
}

class NoChannels : public ConsoleFixture {};

TEST_F(NoChannels, SelectingAChannelRaisesBadFileNameOrNumber) {
    EXPECT_EQ(raisedBy([&] { output.selectOutputChannel(1); }), runtime::errc::BadFileNameOrNumber);
    EXPECT_EQ(output.target(), 0);
}

}  // namespace
}  // namespace mentry::test
