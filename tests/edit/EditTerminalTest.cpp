// An edit on an 80 x 25 pseudo-terminal: the old answers stand in the line editor and on the
// map-key screen, the keys edit them, and the closing screen says what became of the file.
#include <gtest/gtest.h>

#include "program/MonsterRun.h"
#include "removal/RemovalRun.h"

namespace mentry::test {
namespace {

std::unique_ptr<PtyScreen> editOnTerminal(const TempDir& dir, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), MENTRY_BINARY);
    PtyOptions options;
    options.workDir = dir.path();
    return std::make_unique<PtyScreen>(arguments, options);
}

// Waits for `shown` (the prompt and the old answer), checks the cursor behind it, then sends the
// keys and Enter.
void editAnswer(PtyScreen& screen, const std::string& shown, int column, const std::string& keys) {
    ASSERT_TRUE(screen.waitForText(shown)) << shown << "\n" << screen.screenText();
    ASSERT_TRUE(screen.waitQuiet());
    EXPECT_EQ(screen.cursor().column, column) << shown;
    screen.send(keys + "\r");
}

TEST(EditTerminal, TheOldAnswersStandInTheEditorAndEnterKeepsThem) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", wholeFile());
    auto screen = editOnTerminal(dir, {"--edit", "Örkki"});
    editAnswer(*screen, kNamePromptUtf8 + " Örkki", 20,
               "\x7f"
               "a");  // Backspace, then a
    editAnswer(*screen, kInflectedPromptUtf8 + " örkkiin", 42, "");
    ASSERT_TRUE(screen->waitForText(kGlyphPromptUtf8 + " o")) << screen->screenText();
    screen->send("\r");  // keeps the key
    editAnswer(*screen, kColourPromptUtf8 + " 4", 8,
               "\x15"
               "6");  // Ctrl+U erases, then 6
    editAnswer(*screen, "Maximi kestopisteet: 5", 23,
               "\x1b[H"
               "1");  // Home, overwrite
    for (const char* prompt : {"Minimi kestopisteet: 3", "Maximi panssari: 1", "Minimi panssari: 0",
                               "Maximi vahinko: 2", "Minimi vahinko: 1"}) {
        ASSERT_TRUE(screen->waitForText(prompt)) << prompt << "\n" << screen->screenText();
        screen->send("\r");
    }
    editAnswer(*screen, kAccuracyPromptUtf8 + " 5", 24, "");
    ASSERT_TRUE(screen->waitForText("Hirviö muutettiin.")) << screen->screenText();
    EXPECT_EQ(screen->rowText(2), "Edellinen tiedosto on nyt MONSTERS.BAK.");
    EXPECT_EQ(screen->waitExit(), 0);
    EXPECT_TRUE(screen->terminalRestored());
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kLines[0] + "\x99rkka,\x94rkkiin,o,6,1,3,1,0,2,1,5\n" +
                                                kLines[2] + kLines[3] + kLines[4]);
    EXPECT_EQ(dir.readFile("MONSTERS.BAK"), wholeFile());
}

// Any key but Enter replaces the old key, a function key with its two-byte code.
TEST(EditTerminal, AnotherKeyReplacesTheOldMapKey) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", kLines[0]);
    auto screen = editOnTerminal(dir, {"--edit-line", "1"});
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(screen->waitForText(i == 0 ? kNamePromptUtf8 : kInflectedPromptUtf8));
        screen->send("\r");
    }
    ASSERT_TRUE(screen->waitForText(kGlyphPromptUtf8 + " P")) << screen->screenText();
    screen->send("\x1bOP");  // F1
    for (const std::string& prompt :
         {kColourPromptUtf8, std::string("Maximi kestopisteet:"),
          std::string("Minimi kestopisteet:"), std::string("Maximi panssari:"),
          std::string("Minimi panssari:"), std::string("Maximi vahinko:"),
          std::string("Minimi vahinko:"), kAccuracyPromptUtf8}) {
        ASSERT_TRUE(screen->waitForText(prompt)) << prompt << "\n" << screen->screenText();
        screen->send("\r");
    }
    EXPECT_EQ(screen->waitExit(), 0);
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"),
              std::string("Peikko,peikkoon,\0;,2,20,12,3,1,6,2,7\r\n", 38));
}

// Ctrl+C in the middle of the questions: the break end, and the file as it was, with no backup.
TEST(EditTerminal, ABreakChangesNothing) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", wholeFile());
    auto screen = editOnTerminal(dir, {"--edit", "Örkki"});
    ASSERT_TRUE(screen->waitForText(kNamePromptUtf8 + " Örkki"));
    screen->send("\r");
    ASSERT_TRUE(screen->waitForText(kInflectedPromptUtf8));
    screen->send("x\x03");
    ASSERT_TRUE(screen->waitForText("Hit any key to return to system")) << screen->screenText();
    EXPECT_EQ(pressUntilExit(*screen), 130);
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), wholeFile());
    EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"MONSTERS.DAT"});
}

}  // namespace
}  // namespace mentry::test
