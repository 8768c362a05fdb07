// The harness itself, driven by small shell commands whose screen effect is known.
#include "support/PtyScreen.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "support/TempDir.h"

namespace mentry::test {
namespace {

// The script reaches `sh -c` as one argument; in the raw strings below, printf, not the C++
// compiler, turns `\033` into an escape byte.
std::vector<std::string> shell(const std::string& script) {
    return {"/bin/sh", "-c", script};
}

// SGR 31 and 44 give indexes 1 and 4. The later codes replace only the foreground, so the blue
// background stays until `\033[0m`; a 24-bit colour has no index and reads as -1.
TEST(PtyScreen, ColoursAsIndexRgbOrDefault) {
    PtyScreen pty(shell(R"(printf '\033[31;44mA\033[38;5;200mB\033[38;2;10;20;30mC\033[0mD')"));
    ASSERT_EQ(pty.waitExit(), 0);
    const ScreenCell a = pty.cell(1, 1);
    const ScreenCell b = pty.cell(1, 2);
    const ScreenCell c = pty.cell(1, 3);
    const ScreenCell d = pty.cell(1, 4);
    EXPECT_EQ(a.text, "A");
    EXPECT_EQ(a.fgIndex, 1);
    EXPECT_EQ(a.bgIndex, 4);
    EXPECT_FALSE(a.fgDefault);
    EXPECT_EQ(b.fgIndex, 200);
    EXPECT_EQ(c.fgIndex, -1);
    EXPECT_FALSE(c.fgDefault);
    EXPECT_EQ((std::vector<int>{c.fgR, c.fgG, c.fgB}), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(c.bgIndex, 4);  // the background carries on
    EXPECT_TRUE(d.fgDefault);
    EXPECT_TRUE(d.bgDefault);
    EXPECT_EQ(pty.cell(1, 5).text, " ");
}

TEST(PtyScreen, AttributesOfACell) {
    PtyScreen pty(shell(R"(printf '\033[1;4;5;7mX\033[0mY')"));
    ASSERT_EQ(pty.waitExit(), 0);
    const ScreenCell x = pty.cell(1, 1);
    const ScreenCell y = pty.cell(1, 2);
    EXPECT_TRUE(x.bold && x.underline && x.blink && x.reverse);
    EXPECT_FALSE(y.bold || y.underline || y.blink || y.reverse);
}

TEST(PtyScreen, CursorMovesAndProperties) {
    // The sleep keeps the child alive while its cursor is examined.
    PtyScreen pty(shell(R"(printf '\033[5;10HX\033[?25l\033[4 q'; sleep 5)"));
    ASSERT_TRUE(pty.waitFor([&] { return !pty.cursor().visible; }));
    EXPECT_EQ(pty.rowText(5), "         X");
    EXPECT_EQ(pty.cursor().row, 5);
    // X was written at column 10, which moved the cursor on by one.
    EXPECT_EQ(pty.cursor().column, 11);
    EXPECT_EQ(pty.cursor().shape, 2);  // underline
    EXPECT_FALSE(pty.cursor().blinking);
}

TEST(PtyScreen, Utf8TextAndScreenRows) {
    // Leading blanks of a row are kept and trailing ones dropped, so "  third  " reads back as "
    // third".
    PtyScreen pty(shell(R"(printf 'ä€\r\n\r\n  third  ')"), PtyOptions{.rows = 4, .columns = 20});
    ASSERT_EQ(pty.waitExit(), 0);
    EXPECT_EQ(pty.screenText(), "ä€\n\n  third\n");
}

TEST(PtyScreen, WideCharacterTakesTwoCells) {
    // The octal bytes are the UTF-8 form of U+6F22; x lands in column 3.
    PtyScreen pty(shell(R"(printf '\346\274\242x')"));
    ASSERT_EQ(pty.waitExit(), 0);
    EXPECT_EQ(pty.cell(1, 1).text, "\u6f22");
    // The covered cell has empty text rather than a blank, so joining the row leaves no gap before
    // x.
    EXPECT_EQ(pty.cell(1, 2).text, "");
    EXPECT_EQ(pty.rowText(1), "\u6f22x");
}

TEST(PtyScreen, WaitQuietReturnsOnceOutputStops) {
    PtyScreen pty(shell("printf first; sleep 0.3; printf ' second'; exec sleep 30"));
    ASSERT_TRUE(pty.waitForText("first"));
    // The 0.3 s pause must not count as quiet: returning there would leave only "first" in the
    // row.
    EXPECT_TRUE(pty.waitQuiet(1000));
    EXPECT_EQ(pty.rowText(1), "first second");
}

TEST(PtyScreen, ExitCodesAndSignals) {
    EXPECT_EQ(PtyScreen(shell("exit 3")).waitExit(), 3);
    // Death by a signal is reported as 128 plus its number, here 128 + 15 = 143.
    EXPECT_EQ(PtyScreen(shell("kill -TERM $$")).waitExit(), 128 + SIGTERM);
    PtyScreen sleeper(shell("exec sleep 30"));
    // A wait that runs out gives -1 and leaves the child running, so it can be signalled and
    // waited for again.
    EXPECT_EQ(sleeper.waitExit(100), -1);
    EXPECT_FALSE(sleeper.exited());
    sleeper.signal(SIGINT);
    EXPECT_EQ(sleeper.waitExit(), 128 + SIGINT);
    EXPECT_TRUE(sleeper.exited());
}

TEST(PtyScreen, KeysReachTheChild) {
    PtyScreen pty(shell(R"(read x; echo "typed $x")"));
    // The terminal turns the carriage return into the newline that `read` waits for.
    pty.send("abc\r");
    // The echo of the keys already shows "abc"; only the child's own answer contains "typed".
    EXPECT_TRUE(pty.waitForText("typed abc"));
    EXPECT_EQ(pty.waitExit(), 0);
}

TEST(PtyScreen, StdinFromFile) {
    TempDir dir;
    dir.writeFile("in.txt", "from file\n");
    PtyScreen pty(shell(R"(read x; [ -t 0 ] || echo "redirected $x"; [ -t 1 ] && echo tty-out)"),
                  PtyOptions{.stdinFile = dir.filePath("in.txt")});
    // The script's last test fails when stdout is no terminal, so exit code 0 depends on it too.
    ASSERT_EQ(pty.waitExit(), 0);
    EXPECT_EQ(pty.rowText(1), "redirected from file");
    EXPECT_EQ(pty.rowText(2), "tty-out");
}

TEST(PtyScreen, StdoutToPipe) {
    PtyScreen pty(shell(R"(echo out; echo err >&2; [ -t 1 ] || echo piped)"),
                  PtyOptions{.stdoutToPipe = true});
    ASSERT_EQ(pty.waitExit(), 0);
    EXPECT_EQ(pty.output(), "out\npiped\n");
    // The terminal adds the carriage return to stderr's newline; the pipe above passes its bytes
    // unchanged.
    EXPECT_EQ(pty.ptyOutput(), "err\r\n");
    EXPECT_EQ(pty.rowText(1), "err");
}

TEST(PtyScreen, EnvironmentAndWorkDir) {
    TempDir dir;
    // `${COLORTERM-none}` gives "none" only for an unset variable, not for an empty one.
    PtyScreen pty(shell(R"(echo "$TERM ${COLORTERM-none} $LC_ALL $EXTRA"; pwd)"),
                  PtyOptions{.env = {"EXTRA=yes"}, .workDir = dir.path()});
    ASSERT_EQ(pty.waitExit(), 0);
    EXPECT_EQ(pty.rowText(1), "xterm-256color none C.UTF-8 yes");
    EXPECT_EQ(pty.rowText(2), dir.path());
}

TEST(PtyScreen, TerminalQueriesAreAnswered) {
    // The reply ESC[3;7R is six bytes without a newline, hence `-icanon` and `count=6`. Echo is
    // off so that the reply does not draw on the screen, and `tr` drops its escape so that
    // printing it is plain text.
    PtyScreen pty(shell(
        R"(stty -echo -icanon; printf '\033[3;7H\033[6n'; r=$(dd bs=1 count=6 2>/dev/null | tr -d '\033'); stty echo icanon; printf '\r\nanswer %s' "$r")"));
    ASSERT_EQ(pty.waitExit(), 0);
    EXPECT_EQ(pty.rowText(4), "answer [3;7R");
}

TEST(PtyScreen, ResizeReachesTheChild) {
    PtyScreen pty(shell("read x; stty size"));
    // `read` holds the child back until the new size is set; the echoed Enter then puts the answer
    // on row 2.
    pty.resize(30, 100);
    pty.send("\r");
    ASSERT_EQ(pty.waitExit(), 0);
    EXPECT_EQ(pty.rows(), 30);
    EXPECT_EQ(pty.rowText(2), "30 100");
}

TEST(PtyScreen, TerminalRestoredChecksSettingsAndModes) {
    struct Case {
        const char* script;
        bool restored;
    };
    // The last case turns both modes back on with one sequence, so each parameter of `?7;25h` has
    // to be taken in.
    const Case cases[] = {
        {"echo plain", true},
        {"stty -echo; stty echo", true},
        {"stty raw -echo", false},
        {R"(printf '\033[?25l')", false},
        {R"(printf '\033[?7l')", false},
        {R"(printf '\033[?25l\033[?7l\033[?7;25h')", true},
    };
    for (const Case& c : cases) {
        PtyScreen pty(shell(c.script));
        ASSERT_EQ(pty.waitExit(), 0) << c.script;
        EXPECT_EQ(pty.terminalRestored(), c.restored) << c.script;
    }
}

TEST(PtyScreen, DestructorKillsARunningChild) {
    pid_t pid;
    {
        PtyScreen pty(shell("exec sleep 30"));
        pid = pty.pid();
        // `kill` takes zero and negative ids as process groups, which would make the check below
        // meaningless.
        ASSERT_GT(pid, 0);
    }
    // Signal 0 only asks whether the process exists, and a child killed but not waited for would
    // still be found.
    EXPECT_NE(kill(pid, 0), 0);  // reaped: the id no longer names a process
}

}  // namespace
}  // namespace mentry::test
