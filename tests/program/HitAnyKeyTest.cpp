// "Hit any key to return to system" after "*Break*": the run waits for a key, and only one pressed
// after the prompt answers it; everything typed before is thrown away, however much of it waits.
#include <gtest/gtest.h>

#include <string>

#include "program/MonsterRun.h"

namespace mentry::test {
namespace {

// Ctrl+C and far more than one read of the keyboard behind it, typed in one go: none of those
// keys answers the prompt.
TEST(HitAnyKey, KeysTypedBeforeThePromptAreThrownAwayHoweverMany) {
    TempDir dir;
    auto screen = startOnTerminal(dir, PtyOptions{.echo = false});
    ASSERT_TRUE(screen->waitForText(kNamePromptUtf8));
    screen->send("Peik");
    ASSERT_TRUE(screen->waitFor([&] { return screen->rowText(1) == kNamePromptUtf8 + " Peik"; }));
    screen->send("\x03" + std::string(12000, 'x'));
    expectBreakEndOfName(*screen, dir, "Peik");
}

}  // namespace
}  // namespace mentry::test
