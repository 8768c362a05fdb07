// The frame's end on a pseudo-terminal: where "Hit any key to return to system" is asked, how it
// sits on the screen, and that it is not asked when a standard stream is redirected.
#include <gtest/gtest.h>

#include "ProbeRun.h"
#include "runtime/Program.h"
#include "support/TempDir.h"

namespace mentry::test {
namespace {

// Both the positive and the negative checks search for this text, so it must match the program's
// message to the letter; with a wrong text the "no prompt" tests would pass for nothing.
constexpr std::string_view kHitAnyKey = "Hit any key to return to system";

// The prompt discards keys typed ahead of it, so a key is pressed until the program takes one.
int pressKeyUntilExit(PtyScreen& pty) {
    // waitExit answers -1 while the program still runs, so each try sends one more key and waits
    // again. After fifty tries -1 goes back to the caller, whose comparison with the expected code
    // then fails instead of the test hanging.
    for (int attempt = 0; attempt < 50; ++attempt) {
        pty.send("k");
        const int code = pty.waitExit(200);
        if (code != -1) return code;
    }
    return -1;
}

// Waits for the prompt, checks the program then waits for a key, and presses one.
void expectPromptAndKeyEnd(PtyScreen& pty, int exitCode) {
    // ASSERT_TRUE leaves only this helper, so the row checks in the calling test still run after a
    // missing prompt.
    ASSERT_TRUE(pty.waitForText(kHitAnyKey)) << pty.screenText();
    // Gives a program that does not wait the time to end; without it exited() could be false
    // merely because the end had not come yet.
    pty.pump(300);
    EXPECT_FALSE(pty.exited()) << "ended without waiting for a key";
    EXPECT_EQ(pressKeyUntilExit(pty), exitCode);
    EXPECT_TRUE(pty.terminalRestored());
}

TEST(FrameTerminal, UnhandledErrorAsksForAKeyOneEmptyRowBelowTheReport) {
    PtyScreen pty(probeCommand("raise", "61"));
    expectPromptAndKeyEnd(pty, runtime::exitcode::Failed);
    // The report opens with a line end, which leaves row 1 empty, and closes with another, which
    // puts the cursor on row 3. One further line break brings the prompt to row 4.
    EXPECT_EQ(pty.rowText(1), "");
    EXPECT_TRUE(
        pty.rowText(2).starts_with("Disk full in line No line number in module VARPELIN "
                                   "at address "))
        << pty.screenText();
    EXPECT_EQ(pty.rowText(3), "");
    EXPECT_EQ(pty.rowText(4), kHitAnyKey);
}

TEST(FrameTerminal, BreakAsksForAKeyOnTheNextRow) {
    // The probe writes "typed" without a line end, so row 1 shows that the break text follows on
    // the same row.
    PtyScreen pty(probeCommand("break"));
    expectPromptAndKeyEnd(pty, runtime::exitcode::Break);
    EXPECT_EQ(pty.rowText(1), "typed*Break*");
    EXPECT_EQ(pty.rowText(2), kHitAnyKey);
}

TEST(FrameTerminal, UnprintableErrorOnTheScreen) {
    // 66 has no message of its own, so the fallback text stands in the report.
    PtyScreen pty(probeCommand("raise", "66"));
    expectPromptAndKeyEnd(pty, runtime::exitcode::Failed);
    EXPECT_TRUE(pty.rowText(2).starts_with("Unprintable error in ")) << pty.screenText();
}

TEST(FrameTerminal, EndsWithoutAKeyWhenNoCodeIsLeftOrAtAStartUpError) {
    for (const char* scenario : {"normal", "handler-reads-number", "startup-error"}) {
        PtyScreen pty(probeCommand(scenario, "75"));
        // True for the handled error as well: it exits as Failed although no report is written.
        const bool reported = std::string_view(scenario) != "normal";
        EXPECT_EQ(pty.waitExit(),
                  reported ? runtime::exitcode::Failed : runtime::exitcode::Completed)
            << scenario;
        EXPECT_EQ(pty.screenText().find(kHitAnyKey), std::string::npos) << scenario;
        EXPECT_TRUE(pty.terminalRestored()) << scenario;
    }
}

TEST(FrameTerminal, StartUpErrorOnTheScreenIsItsMessageAlone) {
    PtyScreen pty(probeCommand("startup-error"));
    ASSERT_EQ(pty.waitExit(), runtime::exitcode::Failed);
    // Equal positions mean that only line ends precede the message. An empty screen would give
    // npos twice, which the row check below rules out.
    EXPECT_EQ(pty.screenText().find_first_not_of('\n'), pty.screenText().find("Error during"));
    EXPECT_EQ(pty.rowText(2), "Error during run-time initialization");
    EXPECT_EQ(pty.cursor().row, 3);
    EXPECT_EQ(pty.cursor().column, 1);
}

TEST(FrameTerminal, NoPromptWhenEitherStreamIsRedirected) {
    TempDir dir;
    // If the prompt were asked by mistake, these keys would answer it, and the text search would
    // fail rather than the wait.
    dir.writeFile("keys", "kkkk");
    for (const char* scenario : {"raise", "break"}) {
        const int exitCode =
            scenario[0] == 'r' ? runtime::exitcode::Failed : runtime::exitcode::Break;
        PtyScreen inputFromFile(probeCommand(scenario, "61"),
                                PtyOptions{.stdinFile = dir.filePath("keys")});
        EXPECT_EQ(inputFromFile.waitExit(), exitCode) << scenario;
        EXPECT_EQ(inputFromFile.output().find(kHitAnyKey), std::string::npos) << scenario;

        PtyScreen outputToPipe(probeCommand(scenario, "61"), PtyOptions{.stdoutToPipe = true});
        EXPECT_EQ(outputToPipe.waitExit(), exitCode) << scenario;
        // Proves that the pipe's output was captured, so the missing prompt below means something.
        EXPECT_NE(outputToPipe.output().find(scenario[0] == 'r' ? "Disk full" : "*Break*"),
                  std::string::npos);
        EXPECT_EQ(outputToPipe.output().find(kHitAnyKey), std::string::npos) << scenario;
    }
}

}  // namespace
}  // namespace mentry::test
