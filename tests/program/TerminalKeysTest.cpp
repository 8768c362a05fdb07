// Keys whose bytes depend on the terminal or arrive inside a terminal's own reply, typed into the
// real program on a pseudo-terminal: what MONSTERS.DAT holds afterwards says what they were.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "program/MonsterRun.h"

namespace mentry::test {
namespace {

// Screens 3 to 7, answered with ones; the line then ends in this.
const std::string kLineAfterGlyph = ",2,1,1,1,1,1,1,1\r\n";

void answerFromColourOn(PtyScreen& screen) {
    answer(screen, kColourPromptUtf8, "2");
    for (const char* prompt :
         {"Maximi kestopisteet:", "Minimi kestopisteet:", "Maximi panssari:", "Minimi panssari:",
          "Maximi vahinko:", "Minimi vahinko:", "Osumatarkkuus (1-10):"}) {
        answer(screen, prompt, "1");
    }
}

struct TabAtTheMapKey {
    const char* term;
    std::string stored;  // the map character's bytes in MONSTERS.DAT
};

void PrintTo(const TabAtTheMapKey& tab, std::ostream* out) {
    *out << tab.term;
}

class EscTabAtTheMapKey : public ::testing::TestWithParam<TabAtTheMapKey> {};

// The Linux console sends Esc Tab for Shift+Tab: the PC's 0x00 0x0F there. Elsewhere it is how
// Alt+Tab comes, which gives no key: the map key is the next one.
TEST_P(EscTabAtTheMapKey, IsShiftTabOnTheLinuxConsoleOnly) {
    TempDir dir;
    auto screen = startOnTerminal(dir, PtyOptions{.env = {std::string("TERM=") + GetParam().term}});
    answer(*screen, kNamePromptUtf8, "Peikko");
    answer(*screen, kInflectedPromptUtf8, "peikkoon");
    ASSERT_TRUE(screen->waitForText(kGlyphPromptUtf8));
    screen->waitQuiet(50);
    screen->send("\x1b\t");
    screen->waitQuiet(150);
    if (screen->screenText().find(kColourPromptUtf8) == std::string::npos) screen->send("P");
    answerFromColourOn(*screen);
    ASSERT_EQ(screen->waitExit(), 0) << screen->screenText();
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"),
              "Peikko,peikkoon," + GetParam().stored + kLineAfterGlyph);
}

INSTANTIATE_TEST_SUITE_P(Terminals, EscTabAtTheMapKey,
                         ::testing::Values(TabAtTheMapKey{"linux", std::string("\0\x0F", 2)},
                                           TabAtTheMapKey{"linux-16color",
                                                          std::string("\0\x0F", 2)},
                                           TabAtTheMapKey{"xterm-256color", "P"}),
                         [](const auto& param) {
                             std::string name = param.param.term;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

// A colour reply ended by the 8-bit ST (0x9C) is swallowed up to it, in a UTF-8 locale too, and
// the keys after it are typed; a 0x9C inside a UTF-8 character of the reply (Ĝ, C4 9C) ends
// nothing.
TEST(TerminalKeys, AReplyEndedByThe8BitStLeavesTheKeysAfterIt) {
    TempDir dir;
    auto screen = startOnTerminal(dir);
    ASSERT_TRUE(screen->waitForText(kNamePromptUtf8));
    screen->send("Pe\x1b]11;rgb:0000/0000/0000\x9cik\x1b]2;\xc4\x9c title\x9cko\r");
    answer(*screen, kInflectedPromptUtf8, "peikkoon");
    ASSERT_TRUE(screen->waitForText(kGlyphPromptUtf8)) << screen->screenText();
    screen->send("P");
    answerFromColourOn(*screen);
    ASSERT_EQ(screen->waitExit(), 0) << screen->screenText();
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "Peikko,peikkoon,P" + kLineAfterGlyph);
}

}  // namespace
}  // namespace mentry::test
