// A resize repaints the whole screen: the cells that are blank in the model show the colours
// they have there, also the one under the cursor, whose colour the terminal gives the cursor.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "program/MonsterRun.h"

namespace mentry::test {
namespace {

bool sameForeground(const ScreenCell& a, const ScreenCell& b) {
    return a.fgDefault == b.fgDefault && a.fgR == b.fgR && a.fgG == b.fgG && a.fgB == b.fgB;
}

// The palette screen begins with " 1" in blue: the clear of the repaint is not made in that
// colour, or the underline cursor behind "Väri: " would show blue.
TEST(ResizeRepaint, TheBlankUnderTheCursorKeepsTheAnswersColours) {
    TempDir dir;
    auto screen = startOnTerminal(dir);
    answer(*screen, kNamePromptUtf8, "Peikko");
    answer(*screen, kInflectedPromptUtf8, "peikkoon");
    ASSERT_TRUE(screen->waitForText(kGlyphPromptUtf8));
    screen->send("P");
    ASSERT_TRUE(screen->waitForText(kColourPromptUtf8));
    ASSERT_TRUE(screen->waitQuiet());
    const CursorState before = screen->cursor();
    const ScreenCell prompt = screen->cell(before.row, 1);
    const ScreenCell blank = screen->cell(before.row, before.column);
    ASSERT_TRUE(sameForeground(blank, prompt));

    const std::size_t beforeResize = screen->ptyOutput().size();
    screen->resize(24, 80);
    ASSERT_TRUE(screen->waitFor([&] {
        return screen->ptyOutput().find("\x1b[2J", beforeResize) != std::string::npos;
    })) << "no repaint after the resize";
    ASSERT_TRUE(screen->waitQuiet());
    const CursorState after = screen->cursor();
    ASSERT_EQ(after.row, before.row);
    ASSERT_EQ(after.column, before.column);
    const ScreenCell repainted = screen->cell(after.row, after.column);
    EXPECT_TRUE(sameForeground(repainted, prompt))
        << "the blank under the cursor is " << int(repainted.fgR) << "," << int(repainted.fgG)
        << "," << int(repainted.fgB) << ", the prompt " << int(prompt.fgR) << "," << int(prompt.fgG)
        << "," << int(prompt.fgB);
    screen->send("2\r");
    screen->signal(SIGTERM);
    screen->waitExit();
}

}  // namespace
}  // namespace mentry::test
