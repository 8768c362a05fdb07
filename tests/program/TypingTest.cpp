// Keys typed on a real terminal: the bytes an xterm sends for each key, decoded by the program,
// edited into the answer, shown on the screen and stored in MONSTERS.DAT.
#include <gtest/gtest.h>
#include <signal.h>
#include <vterm.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "program/MonsterRun.h"
#include "support/PipeRun.h"
#include "support/Tracing.h"

namespace mentry::test {
namespace {

const std::string kNamePrompt = kNamePromptUtf8 + " ";

// Everything after screen 1, answered with fixed values: the file line then ends in this.
const std::string kLineAfterInflected = ",P,2,1,1,1,1,1,1,1\r\n";

void answerFromGlyphOn(PtyScreen& screen, const std::string& glyphKey) {
    ASSERT_TRUE(screen.waitForText(kGlyphPromptUtf8)) << screen.screenText();
    screen.send(glyphKey);
    answer(screen, kColourPromptUtf8, "2");
    for (const char* prompt :
         {"Maximi kestopisteet:", "Minimi kestopisteet:", "Maximi panssari:", "Minimi panssari:",
          "Maximi vahinko:", "Minimi vahinko:", "Osumatarkkuus (1-10):"}) {
        answer(screen, prompt, "1");
    }
}

// Presses keys until the program ends: the break end's "Hit any key" discards keys typed before
// it is ready.
std::size_t bellsIn(const std::string& output) {
    return static_cast<std::size_t>(std::count(output.begin(), output.end(), '\a'));
}

// One case: what is typed at the name prompt, in pieces sent apart from each other (a pause lets
// the program tell a lone Esc from the start of a sequence), and what comes of it.
struct TypedName {
    const char* title;
    std::vector<std::string> pieces;
    std::string stored;  // code page 437, as MONSTERS.DAT holds it
    std::string shown;   // UTF-8, behind the prompt on row 1
    std::size_t bells = 0;
    int pauseMs = 150;  // after each piece; longer than the program waits for the rest of an Esc
};

void PrintTo(const TypedName& typed, std::ostream* out) {
    *out << typed.title;
}

class TypingAName : public ::testing::TestWithParam<TypedName> {};

TEST_P(TypingAName, IsShownAndStoredAsEdited) {
    const TypedName& typed = GetParam();
    TempDir dir;
    auto screen = startOnTerminal(dir);
    ASSERT_TRUE(screen->waitForText(kNamePromptUtf8));
    ASSERT_TRUE(screen->waitQuiet());
    const std::size_t outputBefore = screen->ptyOutput().size();
    for (const std::string& piece : typed.pieces) {
        screen->send(piece);
        screen->pump(typed.pauseMs);
    }
    ASSERT_TRUE(screen->waitQuiet());
    EXPECT_EQ(screen->rowText(1), kNamePrompt + typed.shown);
    EXPECT_EQ(bellsIn(screen->ptyOutput().substr(outputBefore)), typed.bells);

    screen->send("\r");
    answer(*screen, kInflectedPromptUtf8, "x");
    answerFromGlyphOn(*screen, "P");
    ASSERT_EQ(screen->waitExit(), 0);
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), typed.stored + ",x" + kLineAfterInflected);
}

// clang-format off
const TypedName kTypedNames[] = {
    {"CsiArrowsMoveAndTypingOverwrites", {"abc\x1b[D\x1b[DX"}, "aXc", "aXc"},
    {"Ss3ArrowsMove", {"abc\x1bOD\x1bODX\x1bOCY"}, "aXcY", "aXcY"},
    {"CsiHomeAndEnd", {"bcd\x1b[HA\x1b[FE"}, "AcdE", "AcdE"},
    {"Ss3HomeAndEnd", {"bcd\x1bOHA\x1bOFE"}, "AcdE", "AcdE"},
    {"RightAtTheEndAddsBlanks", {"ab\x1b[C\x1b[C" "c"}, "ab  c", "ab  c"},
    {"InsSwitchesToInserting", {"ac\x1b[D\x1b[2~b"}, "abc", "abc"},
    {"DelDeletesAtTheCursor", {"abc\x1b[H\x1b[3~"}, "bc", "bc"},
    {"DelAtTheEndDoesNothing", {"abc\x1b[3~"}, "abc", "abc"},
    {"EraseCharacterDeletesBeforeTheCursor", {"abcd\x7f\x7fX"}, "abX", "abX"},
    {"EraseCharacterAtTheStartDeletesTheFirstByte", {"abc\x1b[H\x7f"}, "bc", "bc"},
    {"FunctionKeysDoNothing", {"a\x1bOPb\x1b[11~" "c\x1b[24~"}, "abc", "abc"},
    {"AltLetterBeepsAndTypesNothing", {"ab\x1b" "ac"}, "abc", "abc", 1},
    {"CtrlLeftStopsBehindAnUmlaut",
     {"iso \xC3\xB6rkki\x1b[1;5DX"}, "iso \x94Xkki", "iso \xC3\xB6Xkki"},
    {"CtrlLeftTwiceReachesTheStart",
     {"iso \xC3\xB6rkki\x1b[1;5D\x1b[1;5DX"}, "Xso \x94rkki", "Xso \xC3\xB6rkki"},
    {"CtrlRightGoesToTheNextWord", {"abc def\x1b[H\x1b[1;5CX"}, "abc Xef", "abc Xef"},
    {"Utf8LettersBecomeCodePage437",
     {"\xC3\xB6\xC3\xA4\xC3\x96"}, "\x94\x84\x99", "\xC3\xB6\xC3\xA4\xC3\x96"},
    {"LetterOutsideCodePage437IsNotTaken", {"a\xE2\x82\xAC" "b"}, "ab", "ab"},
    {"UnknownSequencesAreSwallowedWhole", {"a\x1b[123;45zb\x1bO5zc\x1b[>1 qd"}, "abcd", "abcd"},
    {"LoneEscErasesTheAnswer", {"abc", "\x1b", "de"}, "de", "de"},
    {"SequenceSplitAcrossWritesIsStillOneKey", {"abc\x1b[", "D" "X"}, "abX", "abX", 0, 10},
    // Typed characters are text whatever their byte: ♥ is no break, § no erase, ← no Esc.
    {"GlyphsOfControlBytesAreTypedAsText",
     {"a\xe2\x99\xa5\xc2\xa7\xe2\x98\xba\xe2\x80\xa2\xe2\x86\x90\xe2\x97\x98" "b"},
     "a\x03\x15\x01\x07\x1b\x08" "b",
     "a\xe2\x99\xa5\xc2\xa7\xe2\x98\xba\xe2\x80\xa2\xe2\x86\x90\xe2\x97\x98" "b"},
    // ♪, ◙ and → would end or cut the data line.
    {"GlyphsThatWouldBreakTheLineAreRefused",
     {"a\xe2\x99\xaa\xe2\x97\x99\xe2\x86\x92" "b"}, "ab", "ab", 3},
    // What the terminal sends of its own accord in the middle of typing is no text.
    {"TerminalRepliesAndMouseReportsAreSwallowed",
     {"ab\x1b]11;rgb:0000/0000/0000\x07" "c\x1bP1$r0m\x1b\\" "d\x1b_Gi=1;OK\x1b\\" "e\x1b[M !!f"},
     "abcdef", "abcdef"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Keys, TypingAName, ::testing::ValuesIn(kTypedNames),
                         [](const auto& testCase) { return std::string(testCase.param.title); });

TEST(Typing, InsertModeShowsABlockCursorAndOverwriteAnUnderline) {
    TempDir dir;
    auto screen = startOnTerminal(dir);
    ASSERT_TRUE(screen->waitForText(kNamePromptUtf8));
    auto settledCursor = [&] {
        EXPECT_TRUE(screen->waitQuiet());
        return screen->cursor();
    };
    EXPECT_EQ(settledCursor().shape, VTERM_PROP_CURSORSHAPE_UNDERLINE);
    EXPECT_TRUE(screen->cursor().visible);

    screen->send("ab\x1b[2~");
    CursorState inserting = settledCursor();
    EXPECT_EQ(inserting.shape, VTERM_PROP_CURSORSHAPE_BLOCK);
    EXPECT_TRUE(inserting.visible);
    EXPECT_EQ(inserting.row, 1);
    EXPECT_EQ(inserting.column, 17);

    screen->send("\x1b[2~");
    EXPECT_EQ(settledCursor().shape, VTERM_PROP_CURSORSHAPE_UNDERLINE);
    // A cursor movement ends inserting.
    screen->send("\x1b[2~");
    EXPECT_EQ(settledCursor().shape, VTERM_PROP_CURSORSHAPE_BLOCK);
    screen->send("\x1b[D");
    CursorState moved = settledCursor();
    EXPECT_EQ(moved.shape, VTERM_PROP_CURSORSHAPE_UNDERLINE);
    EXPECT_EQ(moved.column, 16);
}

// At the map character Ctrl+C is an ordinary key, and a typed glyph gives its byte (☺ is 0x01).
TEST(Typing, MapCharacterKeysGiveTheirByte) {
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"\x03", "\x03"}, {"\xe2\x98\xba", "\x01"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TempDir dir;
        auto screen = startOnTerminal(dir);
        answer(*screen, kNamePromptUtf8, "Peikko");
        answer(*screen, kInflectedPromptUtf8, "peikkoon");
        answerFromGlyphOn(*screen, c.typed);
        ASSERT_EQ(screen->waitExit(), 0);
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"),
                  std::string("Peikko,peikkoon,") + c.stored + ",2,1,1,1,1,1,1,1\r\n");
    }
}

// The replies to the terminal's mode queries end in a letter behind an intermediate byte: each is
// swallowed whole, in an answer and at the map character alike, and the map key is the next key.
TEST(Typing, ModeRepliesLeaveNoByteInAnAnswerOrAsTheMapKey) {
    TempDir dir;
    auto screen = startOnTerminal(dir);
    ASSERT_TRUE(screen->waitForText(kNamePromptUtf8));
    screen->send("Pei\x1b[?2026;2$ykko\x1b[4;1$y\r");
    answer(*screen, kInflectedPromptUtf8, "peikkoon");
    ASSERT_TRUE(screen->waitForText(kGlyphPromptUtf8));
    for (const char* reply : {"\x1b[?2026;2$y", "\x1b[4;1$y"}) {
        screen->send(reply);
        screen->pump(150);
    }
    EXPECT_EQ(screen->rowText(1), kGlyphPromptUtf8);
    answerFromGlyphOn(*screen, "P");
    ASSERT_EQ(screen->waitExit(), 0);
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "Peikko,peikkoon,P,2,1,1,1,1,1,1,1\r\n");
}

// Typed while the shell started the program, under the terminal's cooked mode, which made Enter
// a line feed: the answers still end where Enter was pressed.
TEST(Typing, KeysTypedBeforeTheProgramStartedMeanWhatWasTyped) {
    TempDir dir;
    auto screen = startOnTerminal(dir, PtyOptions{.typedBefore = "Peikko\rpeikkoon\rP"});
    ASSERT_TRUE(screen->waitForText(kColourPromptUtf8)) << screen->screenText();
    screen->send("2\r");
    for (const char* prompt :
         {"Maximi kestopisteet:", "Minimi kestopisteet:", "Maximi panssari:", "Minimi panssari:",
          "Maximi vahinko:", "Minimi vahinko:", "Osumatarkkuus (1-10):"}) {
        answer(*screen, prompt, "1");
    }
    ASSERT_EQ(screen->waitExit(), 0);
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "Peikko,peikkoon,P,2,1,1,1,1,1,1,1\r\n");
}

TEST(Typing, KeysTypedAheadAnswerTheQuestionsInOrder) {
    TempDir dir;
    auto screen = startOnTerminal(dir);
    ASSERT_TRUE(screen->waitForText(kNamePromptUtf8));
    // All in one write: the map key and every later answer wait while earlier screens are drawn.
    screen->send("Peikko\rpeikkoon\rP0\r2\r20\r12\r3\r1\r6\r2\r11\r7\r");
    ASSERT_EQ(screen->waitExit(), 0) << screen->screenText();
    EXPECT_EQ(screen->rowText(4), "rivi.");
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n");
}

// SIGINT ends the run as SIGTERM does, in a question and at the key poll alike: the terminal
// given back, nothing written, status 130. On the terminal Ctrl+C is the break key.
TEST(Typing, InterruptSignalEndsTheRunAsTerminateDoes) {
    for (bool atTheKeyPoll : {false, true}) {
        SCOPED_TRACE(atTheKeyPoll ? "at the key poll" : "in a question");
        TempDir dir;
        auto screen = startOnTerminal(dir);
        ASSERT_TRUE(screen->waitForText(kNamePromptUtf8));
        if (atTheKeyPoll) {
            answer(*screen, kNamePromptUtf8, "Peikko");
            answer(*screen, kInflectedPromptUtf8, "peikkoon");
            ASSERT_TRUE(screen->waitForText(kGlyphPromptUtf8));
        } else {
            screen->send("Peik");
            ASSERT_TRUE(
                screen->waitFor([&] { return screen->rowText(1) == kNamePrompt + "Peik"; }));
        }
        screen->signal(SIGINT);
        EXPECT_EQ(screen->waitExit(), 128 + SIGINT);
        EXPECT_TRUE(screen->terminalRestored());
        EXPECT_EQ(screen->screenText().find("*Break*"), std::string::npos);
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "");
    }
}

// Up to the tenth colour prompt, with the key labels switched on and enough rejected colours to
// scroll the palette: everything the text window and the last row do on one run.
struct ScrolledRun {
    std::vector<std::string> rows;
    CursorState cursor;
    int exitCode = -1;
    std::string file;
    bool restored = false;
};

ScrolledRun runWithScrolledPalette(int terminalRows, int rejections = 10) {
    TempDir dir;
    ScrolledRun run;
    auto screen = startOnTerminal(dir, PtyOptions{.rows = terminalRows});
    EXPECT_TRUE(screen->waitForText(kNamePromptUtf8));
    screen->send("\x14");  // Ctrl+T: the key labels on the last row
    answer(*screen, kNamePromptUtf8, "Peikko");
    answer(*screen, kInflectedPromptUtf8, "peikkoon");
    EXPECT_TRUE(screen->waitForText(kGlyphPromptUtf8));
    screen->send("P");
    EXPECT_TRUE(screen->waitForText(kColourPromptUtf8));
    for (int rejected = 0; rejected < rejections; ++rejected)
        screen->send("0\r");
    EXPECT_TRUE(screen->waitQuiet(200));
    for (int row = 1; row <= terminalRows; ++row)
        run.rows.push_back(screen->rowText(row));
    run.cursor = screen->cursor();
    screen->send("2\r");
    for (const char* prompt :
         {"Maximi kestopisteet:", "Minimi kestopisteet:", "Maximi panssari:", "Minimi panssari:",
          "Maximi vahinko:", "Minimi vahinko:", "Osumatarkkuus (1-10):"}) {
        answer(*screen, prompt, "1");
    }
    run.exitCode = screen->waitExit();
    run.file = dir.readFile("MONSTERS.DAT");
    run.restored = screen->terminalRestored();
    return run;
}

TEST(Typing, TerminalOf24RowsShowsTheTextWindowAndNothingOfTheLastRow) {
    ScrolledRun full = runWithScrolledPalette(25);
    ScrolledRun short24 = runWithScrolledPalette(24);
    ASSERT_EQ(full.rows.size(), 25u);
    ASSERT_EQ(short24.rows.size(), 24u);
    // The palette scrolled up: row 24 holds the tenth prompt, row 25 the key labels.
    EXPECT_EQ(full.rows[23], kColourPromptUtf8);
    EXPECT_EQ(full.rows[24].substr(0, 10), "1       2 ");
    for (std::size_t row = 0; row < 24; ++row)
        EXPECT_EQ(short24.rows[row], full.rows[row]) << row + 1;
    EXPECT_EQ(short24.cursor.row, full.cursor.row);
    EXPECT_EQ(short24.cursor.column, full.cursor.column);
    for (const ScrolledRun* run : {&full, &short24}) {
        EXPECT_EQ(run->exitCode, 0);
        EXPECT_TRUE(run->restored);
        EXPECT_EQ(run->file, "Peikko,peikkoon,P,2,1,1,1,1,1,1,1\r\n");
    }
}

// Fewer rows than the screen: the rows around the cursor are shown, so that the prompt being
// answered is always in sight; the run itself is the same.
TEST(Typing, TerminalOf20RowsShowsTheRowsAroundTheCursor) {
    for (int rejections : {3, 8}) {
        SCOPED_TRACE(std::to_string(rejections) + " colours rejected");
        ScrolledRun full = runWithScrolledPalette(25, rejections);
        ScrolledRun short20 = runWithScrolledPalette(20, rejections);
        ASSERT_EQ(short20.rows.size(), 20u);
        const int cursorRow = full.cursor.row;
        EXPECT_EQ(full.rows[static_cast<std::size_t>(cursorRow - 1)], kColourPromptUtf8);
        const int top = std::max(1, cursorRow - 19);
        for (int row = 0; row < 20; ++row)
            EXPECT_EQ(short20.rows[static_cast<std::size_t>(row)],
                      full.rows[static_cast<std::size_t>(top - 1 + row)])
                << row + 1;
        EXPECT_EQ(short20.cursor.row, cursorRow - top + 1);
        EXPECT_EQ(short20.cursor.column, full.cursor.column);
        EXPECT_TRUE(short20.cursor.visible);
        EXPECT_EQ(short20.exitCode, 0);
        EXPECT_TRUE(short20.restored);
        EXPECT_EQ(short20.file, "Peikko,peikkoon,P,2,1,1,1,1,1,1,1\r\n");
    }
}

void expectNothingOutside80x25(const PtyScreen& screen) {
    for (int row = 1; row <= screen.rows(); ++row) {
        const std::string text = screen.rowText(row);
        if (row > 25) {
            EXPECT_EQ(text, "") << "row " << row;
            continue;
        }
        for (int column = 81; column <= screen.columns(); ++column)
            EXPECT_EQ(screen.cell(row, column).text, " ") << "row " << row << " column " << column;
    }
}

// Backspace at the end of an answer takes its letter away with a step back, a blank and a step
// back, as a shell's line editor would, and the answer is stored without it.
TEST(Typing, BackspaceAtTheEndRedrawsOnlyTheLastCell) {
    TempDir dir;
    auto screen = startOnTerminal(dir);
    ASSERT_TRUE(screen->waitForText(kNamePromptUtf8));
    screen->send("Peikkoo");
    ASSERT_TRUE(screen->waitFor([&] { return screen->rowText(1) == kNamePrompt + "Peikkoo"; }));
    ASSERT_TRUE(screen->waitQuiet());
    const std::size_t before = screen->ptyOutput().size();
    screen->send("\x7f");
    ASSERT_TRUE(screen->waitFor([&] { return screen->rowText(1) == kNamePrompt + "Peikko"; }));
    ASSERT_TRUE(screen->waitQuiet());
    EXPECT_EQ(screen->ptyOutput().substr(before), "\b \b");
    EXPECT_EQ(screen->cursor().column, 21);

    screen->send("\r");
    answer(*screen, kInflectedPromptUtf8, "x");
    answerFromGlyphOn(*screen, "P");
    ASSERT_EQ(screen->waitExit(), 0);
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "Peikko,x" + kLineAfterInflected);
}

TEST(Typing, ResizeRepaintsTheScreenAndTheAnswerGoesOn) {
    TempDir dir;
    auto screen = startOnTerminal(dir);
    ASSERT_TRUE(screen->waitForText(kNamePromptUtf8));
    screen->send("Peik");
    ASSERT_TRUE(screen->waitFor([&] { return screen->rowText(1) == kNamePrompt + "Peik"; }));

    screen->resize(12, 40);
    ASSERT_TRUE(screen->waitFor([&] { return screen->rowText(1) == kNamePrompt + "Peik"; }));
    ASSERT_TRUE(screen->waitQuiet());
    std::size_t beforeGrowing = screen->ptyOutput().size();
    screen->resize(30, 100);
    ASSERT_TRUE(screen->waitFor([&] {
        return screen->ptyOutput().find("\x1b[2J", beforeGrowing) != std::string::npos;
    })) << "no repaint after the resize";
    ASSERT_TRUE(screen->waitQuiet());
    EXPECT_EQ(screen->rowText(1), kNamePrompt + "Peik");
    EXPECT_EQ(screen->cursor().row, 1);
    EXPECT_EQ(screen->cursor().column, 19);
    expectNothingOutside80x25(*screen);

    screen->send("ko\r");
    answer(*screen, kInflectedPromptUtf8, "x");
    answerFromGlyphOn(*screen, "P");
    ASSERT_EQ(screen->waitExit(), 0);
    expectNothingOutside80x25(*screen);
    EXPECT_EQ(screen->rowText(4), "rivi.");
    EXPECT_TRUE(screen->terminalRestored());
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "Peikko,x" + kLineAfterInflected);
}

// The system calls between two letters typed one by one, as the tracer saw them: the echo's write,
// then the wait that the next letter ends, then its read. Nothing looks at the terminal twice.
TEST(Typing, ALetterCostsOneWaitOneReadAndOneWrite) {
    if (!straceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
    TempDir dir;
    const std::string trace = dir.filePath("trace");
    // The leak check of a sanitized build cannot run under a tracer.
    PtyScreen screen({"strace", "-qq", "-o", trace, MENTRY_BINARY},
                     PtyOptions{.env = {"ASAN_OPTIONS=detect_leaks=0"}, .workDir = dir.path()});
    ASSERT_TRUE(screen.waitForText(kNamePromptUtf8)) << screen.screenText();
    std::string typed;
    for (char letter : std::string("Peik")) {
        typed += letter;
        screen.send(std::string(1, letter));
        ASSERT_TRUE(screen.waitFor([&] { return screen.rowText(1).ends_with(typed); }));
        ASSERT_TRUE(screen.waitQuiet(50));
    }
    screen.send("\x03");  // the break end, then any key: the traced run ends by itself
    ASSERT_TRUE(screen.waitForText("Hit any key"));
    ASSERT_EQ(pressUntilExit(screen), 130);
    // Each call by its name and the start of its arguments: "read(0,", "write(1,", "poll([{".
    std::vector<std::string> calls;
    std::istringstream lines(dir.readFile("trace"));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t open = line.find('(');
        if (open != std::string::npos) calls.push_back(line.substr(0, open + 3));
    }
    std::vector<std::size_t> reads;
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i] == "read(0,") reads.push_back(i);
    ASSERT_GE(reads.size(), 4u);
    for (std::size_t letter = 0; letter + 1 < 4; ++letter) {
        const std::vector<std::string> between(
            calls.begin() + static_cast<std::ptrdiff_t>(reads[letter]) + 1,
            calls.begin() + static_cast<std::ptrdiff_t>(reads[letter + 1]));
        EXPECT_EQ(between, (std::vector<std::string>{"write(1,", "poll([{"})) << letter;
    }
}

}  // namespace
}  // namespace mentry::test
