/*
 * Walks the program through its opening dialogue, sending each answer only after the prompt for it
 * has appeared. A fresh screen goes through reachGlyphScreen first, then reachColourPrompt, which
 * types at once without checking where it is.
 */
#include "bench/TerminalDialogue.h"
#include "bench/InstalledCopies.h"

#include <vector>

namespace mentry::bench {

std::unique_ptr<test::PtyScreen> startOnTerminal(const test::TempDir& dir) {
    test::PtyOptions options;
    options.workDir = dir.path();
    return std::make_unique<test::PtyScreen>(std::vector<std::string>{installed(MENTRY_BINARY)},
                                             options);
}

bool answerPrompt(test::PtyScreen& screen, const std::string& prompt, const std::string& text) {
    if (!screen.waitForText(prompt, kScreenTimeoutMs)) return false;
    // A carriage return is what the Enter key sends on a terminal.
    screen.send(text + "\r");
    return true;
}

bool reachGlyphScreen(test::PtyScreen& screen) {
    // The && chain stops at the first prompt that fails to come, so no later answer is typed into
    // the wrong screen.
    return answerPrompt(screen, kNamePrompt, "Peikko") &&
           answerPrompt(screen, kInflectedPrompt, "peikkoon") &&
           screen.waitFor([&] { return screen.rowText(1) == kGlyphPrompt; }, kScreenTimeoutMs) &&
           screen.waitQuiet(100, kScreenTimeoutMs);
}

bool reachColourPrompt(test::PtyScreen& screen) {
    screen.send("P");
    return screen.waitForText(kColourPrompt, kScreenTimeoutMs) &&
           screen.waitQuiet(100, kScreenTimeoutMs);
}

// Counts bytes, not columns: "Hirviön" fills 7 cells but adds 8, as ö takes two bytes in UTF-8.
std::size_t visibleBytes(const test::PtyScreen& screen) {
    std::size_t bytes = 0;
    for (int row = 1; row <= screen.rows(); ++row)
        bytes += screen.rowText(row).size();
    return bytes;
}

}  // namespace mentry::bench
