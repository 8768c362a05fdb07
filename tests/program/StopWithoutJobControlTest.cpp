// Run straight from a terminal, no job-control shell looks after the process group, and a
// SIGTSTP stops nothing: keys typed while the stop has the terminal given back are still the
// run's keys, Enter too, though the terminal's own settings took them in.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <string>
#include <vector>

#include "program/MonsterRun.h"
#include "support/PipeRun.h"
#include "support/Tracing.h"

namespace mentry::test {
namespace {

// The program that the tracer runs: its child.
pid_t tracedChild(pid_t tracer) {
    std::ifstream children("/proc/" + std::to_string(tracer) + "/task/" + std::to_string(tracer) +
                           "/children");
    pid_t child = 0;
    children >> child;
    return child;
}

// The stop's own raise (the run's first tgkill) is held up by the tracer, so that the keys surely
// come while the terminal is given back: what a moment's chance does now and then.
TEST(StopWithoutJobControl, KeysTypedWhileTheStopGaveTheTerminalBackAreTheRunsOwn) {
    if (!straceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
    TempDir dir;
    PtyScreen screen({"strace", "-f", "-qq", "-o", "/dev/null", "-e",
                      "inject=tgkill:delay_exit=300000:when=1", MENTRY_BINARY},
                     PtyOptions{.env = {"ASAN_OPTIONS=detect_leaks=0"}, .workDir = dir.path()});
    ASSERT_TRUE(screen.waitForText(kNamePromptUtf8));
    ASSERT_TRUE(screen.waitQuiet(30));
    const pid_t program = tracedChild(screen.pid());
    ASSERT_GT(program, 0);
    ::kill(program, SIGTSTP);
    // The terminal in its own settings again: given back.
    ASSERT_TRUE(screen.waitFor([&] { return screen.termiosRestored(); }));
    screen.send("Peikko\r");
    answer(screen, kInflectedPromptUtf8, "peikkoon");
    ASSERT_TRUE(screen.waitForText(kGlyphPromptUtf8)) << screen.screenText();
    screen.send("P");
    answer(screen, kColourPromptUtf8, "2");
    for (const char* prompt :
         {"Maximi kestopisteet:", "Minimi kestopisteet:", "Maximi panssari:", "Minimi panssari:",
          "Maximi vahinko:", "Minimi vahinko:", "Osumatarkkuus (1-10):"}) {
        answer(screen, prompt, "1");
    }
    ASSERT_EQ(screen.waitExit(), 0) << screen.screenText();
    EXPECT_TRUE(screen.terminalRestored());
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "Peikko,peikkoon,P,2,1,1,1,1,1,1,1\r\n");
}

}  // namespace
}  // namespace mentry::test
