// A window made smaller during the dialogue shows the part of the screen that holds the cursor:
// the question being answered stays in sight on the window's own rows, and the next one scrolls
// them as a window of that size would.
#include <gtest/gtest.h>

#include <signal.h>

#include "program/MonsterRun.h"

namespace mentry::test {
namespace {

TEST(ResizeView, AWindowMadeSmallerKeepsTheQuestionInSight) {
    TempDir dir;
    auto screen = startOnTerminal(dir);
    answer(*screen, kNamePromptUtf8, "Peikko");
    answer(*screen, kInflectedPromptUtf8, "peikkoon");
    ASSERT_TRUE(screen->waitForText(kGlyphPromptUtf8));
    screen->send("P");
    ASSERT_TRUE(screen->waitForText(kColourPromptUtf8));
    // Colours out of range: the question is asked again on the next row, each time lower down.
    for (int rejected = 0; rejected < 8; ++rejected)
        screen->send("0\r");
    ASSERT_TRUE(screen->waitQuiet(200));
    ASSERT_GT(screen->cursor().row, 12);

    screen->resize(12, 80);
    ASSERT_TRUE(screen->waitFor([&] {
        const int row = screen->cursor().row;
        return row <= 12 && screen->rowText(row).starts_with(kColourPromptUtf8);
    })) << screen->screenText();
    // The question asked again scrolls the window's rows: the answer just refused stays above it.
    screen->send("99\r");
    ASSERT_TRUE(screen->waitFor([&] {
        return screen->rowText(12) == kColourPromptUtf8 &&
               screen->rowText(11) == std::string(kColourPromptUtf8) + " 99";
    })) << screen->screenText();
    screen->signal(SIGTERM);
    screen->waitExit();
}

}  // namespace
}  // namespace mentry::test
