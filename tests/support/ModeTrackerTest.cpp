/*
 * Feeds hand-written escape sequences to a fresh tracker and checks the two flags it reports.
 */
#include "support/ModeTracker.h"

#include <gtest/gtest.h>

namespace mentry::test {
namespace {

TEST(ModeTracker, FollowsTheLastSwitchOfEachMode) {
    ModeTracker modes;
    EXPECT_TRUE(modes.cursorVisible() && modes.autowrap());
    modes.scan("\x1b[?25l\x1b[?7l");
    EXPECT_FALSE(modes.cursorVisible());
    EXPECT_FALSE(modes.autowrap());
    // Two modes in one sequence: 1049 has no effect here, 25 shows the cursor, and autowrap stays
    // off.
    modes.scan("\x1b[?1049;25h");
    EXPECT_TRUE(modes.cursorVisible());
    EXPECT_FALSE(modes.autowrap());
}

TEST(ModeTracker, SequenceSplitAcrossChunks) {
    ModeTracker modes;
    // The cut falls inside the number 25, so both state and collected digits must survive the
    // call.
    modes.scan("text\x1b[?2");
    modes.scan("5l more");
    EXPECT_FALSE(modes.cursorVisible());
}

TEST(ModeTracker, IgnoresOtherSequences) {
    ModeTracker modes;
    modes.scan("\x1b[25l\x1b[7l\x1b[?25m\x1b[2J");  // not private modes, or not a switch
    EXPECT_TRUE(modes.cursorVisible() && modes.autowrap());
}

TEST(ModeTracker, ResetsTurnBothBackOn) {
    // The literal is split because 'c' is a hex digit and would otherwise join the \x1b escape.
    for (const char* reset : {"\x1b"
                              "c",
                              "\x1b[!p"}) {
        ModeTracker modes;
        modes.scan("\x1b[?25l\x1b[?7l");
        modes.scan(reset);
        EXPECT_TRUE(modes.cursorVisible() && modes.autowrap());
    }
}

}  // namespace
}  // namespace mentry::test
