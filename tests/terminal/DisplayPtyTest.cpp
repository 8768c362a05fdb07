// The terminal device through a pseudo-terminal with libvterm as the screen: what the user sees,
// and the terminal given back on every way out.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>

#include "charset/Cp437.h"
#include "support/PtyScreen.h"
#include "support/TempDir.h"
#include "terminal/Sgr.h"

namespace mentry::terminal {
namespace {

using test::PtyOptions;
using test::PtyScreen;

// The path of the probe program comes from a macro that the build has to define.
constexpr const char* kProbe = DISPLAY_PROBE;
constexpr int kShapeBlock = 1;  // VTERM_PROP_CURSORSHAPE_BLOCK
constexpr int kShapeUnderline = 2;

// The PC and ANSI orders swap red and blue, and the bright half starts at 8: PC red 4 becomes 1,
// PC yellow 14 becomes 8 + 3 = 11.
int expectedIndex(int pcColour) {
    return (pcColour >= 8 ? 8 : 0) + ansiColour(pcColour);
}

std::string glyphOf(int byte) {
    char32_t glyph = charset::cp437ToUnicode(static_cast<std::uint8_t>(byte));
    return glyph == U' ' ? " " : charset::encodeUtf8(glyph);
}

// The probe running, its first screen shown.
class DisplayPty : public ::testing::Test {
  protected:
    // The prompt serves as the sign that the first screen has arrived. A second call replaces the
    // former screen, whose destructor ends a child still running. A failed assertion here leaves
    // only this helper, not the calling test.
    void start(PtyOptions options = {}) {
        screen_ = std::make_unique<PtyScreen>(std::vector<std::string>{kProbe}, options);
        ASSERT_TRUE(screen_->waitForText("Nimi:")) << screen_->screenText();
    }
    // The screen object outlives the probe, so tests can still examine the terminal after this.
    void quit() {
        screen_->send("q");
        ASSERT_EQ(screen_->waitExit(), 0);
    }
    PtyScreen& screen() { return *screen_; }

    std::unique_ptr<PtyScreen> screen_;
};

TEST_F(DisplayPty, EveryByteShowsItsGlyph) {
    start();
    for (int byte = 0; byte < 256; ++byte) {
        // The probe shows the 256 bytes in eight rows of 32: byte 0x94 is 148, so row 1 + 4 = 5
        // and column 1 + 20 = 21.
        std::string shown = screen().cell(1 + byte / 32, 1 + byte % 32).text;
        EXPECT_EQ(shown, glyphOf(byte)) << "byte " << byte;
    }
    quit();
}

TEST_F(DisplayPty, LocaleWithoutUtf8GetsPlainFallbacks) {
    // Both variables are given because the harness otherwise sets LC_ALL to C.UTF-8, which would
    // win over LANG.
    start(PtyOptions{.env = {"LANG=C", "LC_ALL=C"}});
    EXPECT_EQ(screen().cell(3, 2).text, "A");   // byte 0x41
    EXPECT_EQ(screen().cell(1, 2).text, "?");   // the smiley
    EXPECT_EQ(screen().cell(5, 21).text, "?");  // 0x94, no ASCII form
    quit();
}

TEST_F(DisplayPty, SixteenColoursInAnsiOrder) {
    // The harness's own xterm-256color would select the palette form instead of the sixteen
    // colours.
    start(PtyOptions{.env = {"TERM=xterm"}});
    for (int colour = 0; colour < 16; ++colour) {
        test::ScreenCell cell = screen().cell(9, 1 + colour);
        EXPECT_EQ(cell.fgIndex, expectedIndex(colour)) << "colour " << colour;
        EXPECT_EQ(cell.bgIndex, 0);
    }
    // Backgrounds stop at 7: an attribute has three bits for them, and its top bit is blink.
    for (int colour = 0; colour < 8; ++colour)
        EXPECT_EQ(screen().cell(10, 1 + colour).bgIndex, ansiColour(colour)) << colour;
    quit();
}

// TERM=xterm-256color and no COLORTERM, as in xterm, tmux and over SSH.
TEST_F(DisplayPty, A256ColourTerminalGetsTheNearestPaletteEntries) {
    start();
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(screen().cell(9, 1 + colour).fgIndex, palette256Colour(colour)) << colour;
        // Black is entry 16, the first of the colour cube, and not entry 0, which belongs to the
        // terminal's own sixteen colours.
        EXPECT_EQ(screen().cell(9, 1 + colour).bgIndex, 16) << colour;
    }
    for (int colour = 0; colour < 8; ++colour)
        EXPECT_EQ(screen().cell(10, 1 + colour).bgIndex, palette256Colour(colour)) << colour;
    quit();
}

TEST_F(DisplayPty, TrueColourGivesThePaletteColours) {
    start(PtyOptions{.env = {"COLORTERM=truecolor"}});
    for (int colour = 0; colour < 16; ++colour) {
        test::ScreenCell cell = screen().cell(9, 1 + colour);
        Rgb expected = paletteColour(colour);
        EXPECT_EQ(cell.fgR, expected.red) << colour;
        EXPECT_EQ(cell.fgG, expected.green) << colour;
        EXPECT_EQ(cell.fgB, expected.blue) << colour;
        // An index of -1 shows that the colour came as red, green and blue, not as a palette
        // entry.
        EXPECT_EQ(cell.fgIndex, -1) << colour;
    }
    // Column 7 holds colour 6, brown, with half the green of its red.
    test::ScreenCell brownBackground = screen().cell(10, 7);
    EXPECT_EQ(brownBackground.bgR, 170);
    EXPECT_EQ(brownBackground.bgG, 85);
    EXPECT_EQ(brownBackground.bgB, 0);
    quit();
}

TEST_F(DisplayPty, BlinkAndTheLabelLine) {
    start();
    EXPECT_TRUE(screen().cell(11, 1).blink);
    EXPECT_EQ(screen().cell(11, 1).fgIndex, palette256Colour(4));
    EXPECT_FALSE(screen().cell(11, 2).blink);
    EXPECT_EQ(screen().rowText(25).substr(0, 18), "1       2       3 ");
    // Labels start every eight columns, so the tenth begins at 1 + 9 * 8 = 73 and its two digits
    // fill columns 73 and 74.
    EXPECT_EQ(screen().cell(25, 73).text, "1");
    EXPECT_EQ(screen().cell(25, 74).text, "0");
    quit();
}

TEST_F(DisplayPty, CursorPositionVisibilityAndShape) {
    start();
    EXPECT_EQ(screen().cursor().row, 12);
    // "Nimi: " fills the first six columns of the prompt row.
    EXPECT_EQ(screen().cursor().column, 7);
    EXPECT_TRUE(screen().cursor().visible);
    EXPECT_EQ(screen().cursor().shape, kShapeUnderline);
    screen().send("x");
    // The probe answers keys in its own time, so each key is followed by a wait for its effect
    // before the next is sent.
    ASSERT_TRUE(screen().waitFor([&] { return screen().cursor().column == 8; }));
    EXPECT_EQ(screen().cell(12, 7).text, "x");
    screen().send("i");
    ASSERT_TRUE(screen().waitFor([&] { return screen().cursor().shape == kShapeBlock; }));
    screen().send("h");
    ASSERT_TRUE(screen().waitFor([&] { return !screen().cursor().visible; }));
    quit();
}

TEST_F(DisplayPty, WindowScrollMovesRowsOneToTwentyFourOnly) {
    start();
    screen().send("s");
    ASSERT_TRUE(screen().waitForText("scrolled"));
    EXPECT_EQ(screen().cell(24, 1).text, "s");
    // The prompt moves from row 12 to 11 and the colour row from 9 to 8; row 25 lies outside the
    // scroll region 1 to 24.
    EXPECT_EQ(screen().cell(11, 1).text, "N");  // the row that held the prompt
    EXPECT_EQ(screen().cell(8, 1).text, "#");   // the colour row, one up
    EXPECT_EQ(screen().cell(25, 1).text, "1");  // the label line stays
    EXPECT_NE(screen().ptyOutput().find("\x1b[1;24r"), std::string::npos);
    quit();
}

TEST_F(DisplayPty, OrderlyEndGivesTheTerminalBackBelowTheOutput) {
    start();
    quit();
    EXPECT_TRUE(screen().terminalRestored());
    EXPECT_EQ(screen().cursor().row, 13);  // below the prompt row
    EXPECT_EQ(screen().cursor().column, 1);
    // 1049 would switch to the alternate screen, and the output would disappear when the program
    // ends.
    EXPECT_EQ(screen().ptyOutput().find("\x1b[?1049h"), std::string::npos);  // same screen
    EXPECT_EQ(screen().cell(12, 1).text, "N");                               // the output stays
}

TEST_F(DisplayPty, EndingAndCrashingSignalsGiveTheTerminalBack) {
    struct Case {
        int signal;
        const char* key;  // the key that makes the probe raise it, or nothing: sent from outside
    };
    for (Case c : {Case{SIGTERM, nullptr}, Case{SIGINT, nullptr}, Case{SIGHUP, nullptr},
                   Case{SIGQUIT, nullptr}, Case{SIGSEGV, "c"}}) {
        SCOPED_TRACE("signal " + std::to_string(c.signal));
        start();
        if (c.key != nullptr) {
            screen().send(c.key);
        } else {
            screen().signal(c.signal);
        }
        // The harness reports death by a signal this way, SIGTERM as 143, so giving the terminal
        // back must not turn the signal into an ordinary exit code such as 0.
        EXPECT_EQ(screen().waitExit(), 128 + c.signal);
        EXPECT_TRUE(screen().terminalRestored());
        EXPECT_EQ(screen().cursor().row, 13);
    }
}

TEST_F(DisplayPty, StopGivesTheTerminalBackAndContinueRepaints) {
    start();
    // The first paint has already sent some of the sequences looked for below, so only bytes after
    // this offset count as an answer to the signal.
    std::size_t before = screen().ptyOutput().size();
    auto find = [&](const char* sequence, std::size_t from) {
        return screen().ptyOutput().find(sequence, from);
    };
    screen().signal(SIGTSTP);
    // `?7h` turns automatic wrapping on again, which marks the terminal as given back; its
    // position then separates the leaving from the later repaint.
    ASSERT_TRUE(screen().waitFor([&] { return find("\x1b[?7h", before) != std::string::npos; }));
    std::size_t givenBack = find("\x1b[?7h", before);
    EXPECT_NE(find("\x1b[?25h", before), std::string::npos);
    // A process group without a job-control shell is not stopped: it goes on at once.
    screen().signal(SIGCONT);
    // The clear must come after the point of giving back, followed by `?7l`, which switches
    // wrapping off for the probe again.
    ASSERT_TRUE(screen().waitFor([&] { return find("\x1b[2J", givenBack) != std::string::npos; }))
        << testing::PrintToString(screen().ptyOutput().substr(before));
    EXPECT_NE(find("\x1b[?7l", givenBack), std::string::npos);
    // The clear is only the start of the repaint; this lets the rest arrive before the mode and
    // cells are checked.
    screen().pump(100);
    EXPECT_FALSE(screen().modes().autowrap());
    EXPECT_EQ(screen().cell(9, 1).text, "#");
    quit();
    EXPECT_TRUE(screen().terminalRestored());
}

TEST_F(DisplayPty, TwentyFourRowsShowAllButTheLastRow) {
    start(PtyOptions{.rows = 24});
    EXPECT_EQ(screen().cell(1, 2).text, glyphOf(1));
    // The terminal ends at row 24, which is blank at first; the label line of row 25 has no place
    // on it.
    EXPECT_EQ(screen().cell(24, 1).text, " ");
    screen().send("s");
    ASSERT_TRUE(screen().waitForText("scrolled"));
    EXPECT_EQ(screen().cell(24, 1).text, "s");
    EXPECT_EQ(screen().cell(11, 1).text, "N");
    quit();
    EXPECT_TRUE(screen().terminalRestored());
}

TEST_F(DisplayPty, RedirectedOutputGetsNoScreenBytes) {
    // `start()` would wait in vain for a prompt, since nothing is drawn on the terminal; pumping
    // for a fixed time lets the probe get going instead.
    screen_ = std::make_unique<PtyScreen>(std::vector<std::string>{kProbe},
                                          PtyOptions{.stdoutToPipe = true});
    screen().pump(300);
    screen().send("b");
    screen().send("q");
    ASSERT_EQ(screen().waitExit(), 0);
    // The bell from key b is the whole output: no colour, cursor or clear sequence may reach a
    // pipe.
    EXPECT_EQ(screen().output(), "\a");
    EXPECT_TRUE(screen().termiosRestored());
}

TEST_F(DisplayPty, RedirectedInputIsReadToItsEnd) {
    test::TempDir dir;
    std::string input = dir.path() + "/input.txt";
    std::ofstream(input) << "Peikko\r\n";
    {
        PtyScreen piped({kProbe}, PtyOptions{.stdinFile = input, .stdoutToPipe = true});
        // No q is sent here: the end of the input file is what makes the probe finish.
        ASSERT_EQ(piped.waitExit(), 0);
        EXPECT_EQ(piped.output(), "Peikko\r\n");
    }
    PtyScreen shown({kProbe}, PtyOptions{.stdinFile = input});
    ASSERT_EQ(shown.waitExit(), 0);
    EXPECT_EQ(shown.rowText(13).substr(0, 6), "Peikko");
    EXPECT_TRUE(shown.terminalRestored());
}

TEST_F(DisplayPty, ResizeRepaints) {
    start();
    screen().resize(20, 60);
    // The pause lets the probe meet the small size first; two resizes in quick succession could be
    // seen as one.
    screen().pump(200);
    screen().resize(30, 100);
    // A terminal of 20 rows cannot show row 25, so the label there proves a repaint at the larger
    // size.
    ASSERT_TRUE(screen().waitFor([&] { return screen().cell(25, 1).text == "1"; }));
    EXPECT_EQ(screen().cell(9, 16).fgIndex, palette256Colour(15));
    // Row 26 lies below the 25 rows of the probe's screen and stays blank.
    EXPECT_EQ(screen().cell(26, 1).text, " ");
    quit();
}

// A loop that polls for keys sleeps between the polls; a resize still repaints and a key still
// comes through.
TEST_F(DisplayPty, ResizeRepaintsWhileKeysArePolled) {
    start();
    screen().send("p");
    ASSERT_TRUE(screen().waitForText("polling"));
    // Taken before the resize, so that the clear of the first paint is not mistaken for the
    // repaint.
    std::size_t before = screen().ptyOutput().size();
    screen().resize(30, 100);
    ASSERT_TRUE(screen().waitFor(
        [&] { return screen().ptyOutput().find("\x1b[2J", before) != std::string::npos; }));
    // The clear is sent before the rows are drawn, so the label line needs a wait of its own.
    ASSERT_TRUE(screen().waitFor([&] { return screen().cell(25, 1).text == "1"; }));
    screen().send("x");
    ASSERT_TRUE(screen().waitFor([&] { return screen().cell(12, 7).text == "x"; }));
    quit();
}

}  // namespace
}  // namespace mentry::terminal
