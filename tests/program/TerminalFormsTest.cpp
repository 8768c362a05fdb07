// What each kind of terminal is sent, by what the environment names it: plain text for those
// that cannot place the cursor (the dialogue and the listing alike), the 256-colour palette for
// xterm and tmux, xterm's meta-sends-Esc mode for the run, and at the end the terminal's own
// background below the closing text.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "program/MonsterRun.h"

namespace mentry::test {
namespace {

const std::string kPeikkoLine = "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n";

// The row of the colour list that shows PC colour `number` (" 6 " in brown), or 0.
int colourListRow(const PtyScreen& screen, int number) {
    for (int row = 1; row <= screen.rows(); ++row) {
        if (screen.rowText(row) == " " + std::to_string(number)) return row;
    }
    return 0;
}

void answerUpToTheColours(PtyScreen& screen) {
    answer(screen, kNamePromptUtf8, "Peikko");
    answer(screen, kInflectedPromptUtf8, "peikkoon");
    ASSERT_TRUE(screen.waitForText(kGlyphPromptUtf8));
    screen.send("P");
    ASSERT_TRUE(screen.waitForText(kColourPromptUtf8)) << screen.screenText();
}

// Stock xterm says TERM=xterm and takes COLORTERM away; tmux may say TERM=screen. Both show the
// 256-colour palette, where brown is entry 130; a plain xterm-like terminal gets ANSI yellow.
TEST(TerminalForms, BrownIsPaletteEntry130InXtermAndTmux) {
    struct Case {
        std::vector<std::string> env;
        int brownIndex;
    };
    const Case cases[] = {
        {{"TERM=xterm", "XTERM_VERSION=XTerm(379)"}, 130},
        {{"TERM=screen", "TMUX=/tmp/tmux-1000/default,4242,0"}, 130},
        {{"TERM=xterm"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env.back());
        TempDir dir;
        auto screen = startOnTerminal(dir, PtyOptions{.env = c.env});
        answerUpToTheColours(*screen);
        const int row = colourListRow(*screen, 6);
        ASSERT_GT(row, 0) << screen->screenText();
        EXPECT_EQ(screen->cell(row, 2).fgIndex, c.brownIndex);
        screen->signal(SIGTERM);
        screen->waitExit();
    }
}

// xterm's own setting is saved and meta-sends-Esc set before the first screen; the setting is
// restored at the end, the orderly one and one by a signal alike. Other terminals never see it.
TEST(TerminalForms, XtermMetaSendsEscapeForTheRunAndIsRestored) {
    const std::string set = "\x1b[?1036s\x1b[?1036h";
    const std::string restore = "\x1b[?1036r";
    for (bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "ended by SIGTERM" : "ended by a break and a key");
        TempDir dir;
        auto screen =
            startOnTerminal(dir, PtyOptions{.env = {"TERM=xterm", "XTERM_VERSION=XTerm(379)"}});
        ASSERT_TRUE(screen->waitForText(kNamePromptUtf8));
        const std::string opening = screen->ptyOutput();
        EXPECT_NE(opening.find(set), std::string::npos) << testing::PrintToString(opening);
        EXPECT_EQ(opening.find(restore), std::string::npos);
        if (bySignal) {
            screen->signal(SIGTERM);
            EXPECT_EQ(screen->waitExit(), 128 + SIGTERM);
        } else {
            screen->send("\x03");
            ASSERT_TRUE(screen->waitForText("Hit any key to return to system"));
            EXPECT_EQ(pressUntilExit(*screen), 130);
        }
        const std::string& output = screen->ptyOutput();
        const std::size_t restored = output.rfind(restore);
        ASSERT_NE(restored, std::string::npos) << testing::PrintToString(output);
        EXPECT_EQ(output.rfind(set), output.find(set)) << "set once";
        EXPECT_GT(restored, output.find(set));
        EXPECT_TRUE(screen->terminalRestored());
    }
    TempDir dir;
    auto screen = startOnTerminal(dir, PtyOptions{.env = {"TERM=xterm"}});
    ASSERT_TRUE(screen->waitForText(kNamePromptUtf8));
    screen->signal(SIGTERM);
    screen->waitExit();
    EXPECT_EQ(screen->ptyOutput().find("1036"), std::string::npos);
}

// The run paints the whole screen black; after it the rows below the closing text are the
// terminal's own background again (a light theme shows no black strips), and the text stays.
TEST(TerminalForms, TheEndLeavesTheTerminalsOwnBackgroundBelowTheClosingText) {
    TempDir dir;
    auto screen = startOnTerminal(dir);
    answerUpToTheColours(*screen);
    screen->send("2\r");
    for (const char* prompt : {"Maximi kestopisteet:", "Minimi kestopisteet:", "Maximi panssari:",
                               "Minimi panssari:", "Maximi vahinko:", "Minimi vahinko:"})
        answer(*screen, prompt, "1");
    answer(*screen, kAccuracyPromptUtf8, "1");
    ASSERT_EQ(screen->waitExit(), 0);
    int last = 0;
    for (int row = 1; row <= screen->rows(); ++row) {
        if (!screen->rowText(row).empty()) last = row;
    }
    ASSERT_GT(last, 0);
    ASSERT_LT(last, screen->rows());
    EXPECT_EQ(screen->rowText(last), "rivi.");
    EXPECT_FALSE(screen->cell(last, 1).bgDefault);  // the closing text keeps its colours
    for (int row = last + 1; row <= screen->rows(); ++row) {
        for (int column : {1, 40, screen->columns()})
            EXPECT_TRUE(screen->cell(row, column).bgDefault) << row << "," << column;
    }
    EXPECT_EQ(screen->cursor().row, last + 1);
    EXPECT_EQ(screen->cursor().column, 1);
}

// Narrower than the screen, the terminal shows the columns around the cursor: the end of a long
// answer being typed is in sight, with the cursor behind it, and the view goes back with it.
TEST(TerminalForms, ANarrowTerminalFollowsTheCursorAcrossColumns) {
    TempDir dir;
    auto screen = startOnTerminal(dir, PtyOptions{.columns = 40});
    ASSERT_TRUE(screen->waitForText(kNamePromptUtf8));
    const std::string typed = std::string(30, 'a') + "Peikko";  // past column 50
    screen->send(typed);
    ASSERT_TRUE(screen->waitFor([&] { return screen->rowText(1).ends_with("aPeikko"); }))
        << screen->screenText();
    ASSERT_TRUE(screen->waitQuiet());
    EXPECT_TRUE(screen->cursor().visible);
    EXPECT_EQ(screen->cursor().row, 1);
    EXPECT_EQ(screen->cursor().column, 40);
    EXPECT_EQ(screen->rowText(1).size(), 39u) << screen->rowText(1);
    // Home: back to the answer's start, which comes into the view again, behind the prompt.
    screen->send("\x1b[H");
    ASSERT_TRUE(screen->waitFor([&] {
        const CursorState cursor = screen->cursor();
        return cursor.visible && cursor.column > 2 && screen->cell(1, cursor.column).text == "a" &&
               screen->cell(1, cursor.column - 2).text == ":";
    })) << screen->screenText();
    screen->send("\r");
    ASSERT_TRUE(screen->waitForText(kInflectedPromptUtf8)) << screen->screenText();
    screen->signal(SIGTERM);
    screen->waitExit();
    EXPECT_TRUE(screen->terminalRestored());
}

// `--list` decides as the dialogue does: no escape sequence at all for a terminal named dumb or
// unknown, an empty name or none; colours for one that names itself.
TEST(TerminalForms, ListOnAPlainTextTerminalSendsNoEscapes) {
    const std::vector<std::string> plain[] = {{"TERM=dumb"}, {"TERM=unknown"}, {"TERM="}, {"TERM"}};
    for (const std::vector<std::string>& env : plain) {
        SCOPED_TRACE(env.front());
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", kPeikkoLine);
        PtyScreen screen({MENTRY_BINARY, "--list"}, PtyOptions{.env = env, .workDir = dir.path()});
        ASSERT_EQ(screen.waitExit(), 0);
        EXPECT_NE(screen.screenText().find("Peikko"), std::string::npos);
        EXPECT_EQ(screen.ptyOutput().find('\x1b'), std::string::npos)
            << testing::PrintToString(screen.ptyOutput());
    }
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", kPeikkoLine);
    PtyScreen screen({MENTRY_BINARY, "--list"},
                     PtyOptions{.env = {"TERM=xterm"}, .workDir = dir.path()});
    ASSERT_EQ(screen.waitExit(), 0);
    EXPECT_NE(screen.ptyOutput().find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace mentry::test
