// Bytes written for one Backspace at the end of an answer, against bash's line editor: the same
// three letters typed, then the terminal's erase key.
#include <string>

#include "bench/Figures.h"
#include "bench/TerminalDialogue.h"

namespace mentry::bench {
namespace {

constexpr int kQuietMs = 100;

// Types "abc" after `prompt` (which ends in a blank), then Backspace; the bytes the Backspace
// brought, or -1.
long backspaceBytes(test::PtyScreen& screen, const std::string& prompt) {
    if (!screen.waitForText(prompt.substr(0, prompt.size() - 1), kScreenTimeoutMs)) return -1;
    screen.waitQuiet(kQuietMs, kScreenTimeoutMs);
    screen.send("abc");
    if (!screen.waitForText(prompt + "abc", kScreenTimeoutMs)) return -1;
    screen.waitQuiet(kQuietMs, kScreenTimeoutMs);
    const std::size_t before = screen.ptyOutput().size();
    screen.send("\x7f");
    if (!screen.waitFor(
            [&] { return screen.screenText().find(prompt + "abc") == std::string::npos; },
            kScreenTimeoutMs))
        return -1;
    screen.waitQuiet(kQuietMs, kScreenTimeoutMs);
    if (screen.screenText().find(prompt + "ab") == std::string::npos) return -1;
    return static_cast<long>(screen.ptyOutput().size() - before);
}

}  // namespace

void measureBackspaceBytes(BenchReport& report) {
    test::TempDir dir;
    auto program = startOnTerminal(dir);
    const long ours = backspaceBytes(*program, kNamePrompt + " ");
    test::PtyScreen bash({"bash", "--norc", "-c", "read -e -p 'x ' y"});
    const long theirs = backspaceBytes(bash, "x ");
    if (ours < 0 || theirs < 0) {
        report.fault("Backspace at the end of an answer did not take the last letter away");
        return;
    }
    report.add({"bytes for Backspace at the end of an answer", std::to_string(ours),
                std::to_string(theirs),
                ratioText(static_cast<double>(ours), static_cast<double>(theirs)),
                "target <= 6; baseline: bash read -e"});
}

}  // namespace mentry::bench
