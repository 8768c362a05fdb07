// The whole dialogue on a pseudo-terminal, looked at as the user sees it.
#include <gtest/gtest.h>

#include "program/MonsterRun.h"

namespace mentry::test {
namespace {

// Each PC colour as the 256-colour palette entry nearest it: the terminal says
// TERM=xterm-256color and nothing of 24-bit colour, as xterm, tmux and SSH do. Brown is 130
// (#AF5F00), not the theme's dark yellow.
int paletteIndexOf(int pcColour) {
    // Indexed by PC colour, so the argument must be 0 to 15. Colour 7, the grey of the closing
    // text, gives 248.
    static constexpr int kEntries[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                         240, 63, 83, 87, 203, 207, 227, 231};
    return kEntries[pcColour];
}

// The foreground of a blank cannot be seen: only the cells with a glyph are looked at.
void expectRowColour(const PtyScreen& screen, int row, int pcColour, int columns) {
    for (int column = 1; column <= columns; ++column) {
        if (screen.cell(row, column).text == " ") continue;
        EXPECT_EQ(screen.cell(row, column).fgIndex, paletteIndexOf(pcColour))
            << "row " << row << " column " << column;
    }
}

TEST(Dialogue, EveryScreenWithItsTextsColoursAndRetries) {
    TempDir dir;
    auto screen = startOnTerminal(dir);

    answer(*screen, kNamePromptUtf8, "Peikko");
    answer(*screen, kInflectedPromptUtf8, "peikkoon");
    // The prompt has to be up before the key goes out. The glyph is a single key, so "P" is sent
    // without Enter.
    ASSERT_TRUE(screen->waitForText(kGlyphPromptUtf8));
    EXPECT_EQ(screen->rowText(1), kGlyphPromptUtf8);
    EXPECT_EQ(screen->rowText(2), "");
    screen->send("P");

    ASSERT_TRUE(screen->waitForText(kColourPromptUtf8));
    for (int colour = 1; colour <= 15; ++colour) {
        EXPECT_EQ(screen->rowText(colour), " " + std::to_string(colour));
        // The width is the leading space plus the digits: 2 columns for " 9", 3 for " 12".
        expectRowColour(*screen, colour, colour,
                        static_cast<int>(std::to_string(colour).size()) + 1);
    }
    expectRowColour(*screen, 16, 15, 6);
    screen->send("0\r");
    // The question is already on row 16, so waiting for its text anywhere would succeed at once.
    // Waiting for it on row 17 proves that 0 was refused and the question put again.
    ASSERT_TRUE(screen->waitFor([&] { return screen->rowText(17) == kColourPromptUtf8; }));
    // 11 is refused too, although the list above shows that colour.
    screen->send("11\r");
    ASSERT_TRUE(screen->waitFor([&] { return screen->rowText(18) == kColourPromptUtf8; }));
    screen->send("abc\r");
    ASSERT_TRUE(screen->waitForText("Redo from start"));
    EXPECT_EQ(screen->rowText(18), kColourPromptUtf8 + " abc");
    // Text that is no number costs more rows than a number out of range: the answer on 18, a blank
    // 19, the message on 20 and the question again on 21.
    EXPECT_EQ(screen->rowText(19), "");
    EXPECT_EQ(screen->rowText(20), "Redo from start");
    ASSERT_TRUE(screen->waitFor([&] { return screen->rowText(21) == kColourPromptUtf8; }));
    screen->send("2\r");

    ASSERT_TRUE(screen->waitForText("Maximi kestopisteet:"));
    EXPECT_EQ(screen->rowText(1), "Maximi kestopisteet:");  // each screen starts cleared
    EXPECT_EQ(screen->rowText(2), "");
    answer(*screen, "Maximi kestopisteet:", "20");
    answer(*screen, "Minimi kestopisteet:", "12");
    answer(*screen, "Maximi panssari:", "3");
    EXPECT_EQ(screen->rowText(2), "");
    answer(*screen, "Minimi panssari:", "1");
    answer(*screen, "Maximi vahinko:", "6");
    answer(*screen, "Minimi vahinko:", "2");
    answer(*screen, "Osumatarkkuus (1-10):", "11");
    // A refused answer does not clear the screen: the question comes again on row 2, while row 1
    // keeps the first try.
    ASSERT_TRUE(screen->waitFor([&] { return screen->rowText(2) == "Osumatarkkuus (1-10):"; }));
    screen->send("7\r");

    // This is the last word of the closing text, so the rows above it have been drawn by then.
    ASSERT_TRUE(screen->waitForText("rivi."));
    ASSERT_EQ(screen->waitExit(), 0);
    EXPECT_EQ(screen->rowText(1), "Ei virheit\xC3\xA4.");
    EXPECT_EQ(
        screen->rowText(2),
        "Jos haluat poistaa hirvi\xC3\xB6n, sinun t\xC3\xA4ytyy tehd\xC3\xA4 se manuaalisesti:");
    // Up to "koko" the sentence is exactly 80 characters long, which leaves its last word for row
    // 4.
    EXPECT_EQ(screen->rowText(3),
              "Etsi tiedostosta MONSTERS.DAT rivi, jonka alussa on hirvi\xC3\xB6si nimi ja poista "
              "koko");
    EXPECT_EQ(screen->rowText(4), "rivi.");
    for (int row = 1; row <= 4; ++row)
        expectRowColour(*screen, row, 7, 5);
    EXPECT_EQ(screen->cursor().row, 5);
    EXPECT_EQ(screen->cursor().column, 1);
    EXPECT_TRUE(screen->cursor().visible);
    EXPECT_TRUE(screen->terminalRestored());
    // Only accepted answers are stored, in the order asked, with each maximum before its minimum.
    // The refused 0, 11, abc and the first accuracy of 11 leave no trace.
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n");
}

TEST(Dialogue, MapKeyIsEchoedAtColumn17AndAFunctionKeyGivesItsScanCode) {
    TempDir dir;
    auto screen = startOnTerminal(dir);
    answer(*screen, kNamePromptUtf8, "\xC3\x96rkki");
    answer(*screen, kInflectedPromptUtf8, "\xC3\xB6rkkiin");
    ASSERT_TRUE(screen->waitForText(kGlyphPromptUtf8));
    screen->send("\x1bOP");  // F1
    ASSERT_TRUE(screen->waitForText(kColourPromptUtf8));
    // A fraction is accepted as a colour and stored unrounded.
    screen->send("10.5\r");
    // Numbers keep seven significant digits: 1234567.5 is stored as 1234568, while 12345678 below
    // needs an eighth and turns into 1.234568E+07.
    answer(*screen, "Maximi kestopisteet:", "1234567.5");
    answer(*screen, "Minimi kestopisteet:", "-3");
    answer(*screen, "Maximi panssari:", ".25");
    answer(*screen, "Minimi panssari:", "0");
    answer(*screen, "Maximi vahinko:", "12345678");
    answer(*screen, "Minimi vahinko:", "0.0000001");
    answer(*screen, "Osumatarkkuus (1-10):", ".5");
    ASSERT_EQ(screen->waitExit(), 0);
    // The letters are code page 437 bytes, 99 for Ö and 94 for ö, and F1 is stored as a zero byte
    // followed by its scan code 3B.
    static constexpr char kLine[] =
        "\x99rkki,\x94rkkiin,"
        "\x00\x3B"
        ",10.5,1234568,-3,.25,0,1.234568E+07,.0000001,.5\r\n";
    // The length is given explicitly because the zero byte would otherwise end the string early.
    // The 1 taken off is the literal's own terminator.
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), std::string(kLine, sizeof kLine - 1));
    EXPECT_EQ(sizeof kLine - 1, 65u);
}

TEST(Dialogue, CtrlCEndsWithBreakAndWritesNothing) {
    TempDir dir;
    auto screen = startOnTerminal(dir);
    ASSERT_TRUE(screen->waitForText(kNamePromptUtf8));
    // Byte 3 is what Ctrl+C types. It follows a half-typed name with no Enter, so the break comes
    // in the middle of an answer.
    screen->send("Peik\x03");
    expectBreakEndOfName(*screen, dir, "Peik");
}

}  // namespace
}  // namespace mentry::test
