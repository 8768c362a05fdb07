// "Hit any key to return to system" after "*Break*": the run waits for a key, and only one pressed
// after the prompt answers it; everything typed before is thrown away, however much of it waits.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <string>

#include "program/MonsterRun.h"

namespace mentry::test {
namespace {

// The state letter of /proc/PID/stat: 'T' once a stop has taken effect.
char processState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '?';
}

// Ctrl+C and a terminal's whole input buffer of keys behind it, typed while the program could
// not read: none of those keys answers the prompt. The keys wait in the terminal and in the
// keyboard's own queue alike. (A flood larger than the terminal's buffer goes on arriving while
// the prompt is shown, and its tail answers it as a key would.)
TEST(HitAnyKey, KeysTypedBeforeThePromptAreThrownAwayHoweverMany) {
    TempDir dir;
    auto screen = startOnTerminal(dir, PtyOptions{.echo = false});
    ASSERT_TRUE(screen->waitForText(kNamePromptUtf8));
    screen->send("Peik");
    ASSERT_TRUE(screen->waitFor([&] { return screen->rowText(1) == kNamePromptUtf8 + " Peik"; }));
    constexpr std::size_t kTerminalInputBuffer = 4000;  // below the line discipline's 4096
    screen->signal(SIGSTOP);
    ASSERT_TRUE(screen->waitFor([&] { return processState(screen->pid()) == 'T'; }));
    screen->send("\x03" + std::string(kTerminalInputBuffer, 'x'));
    screen->signal(SIGCONT);
    expectBreakEndOfName(*screen, dir, "Peik");
}

}  // namespace
}  // namespace mentry::test
