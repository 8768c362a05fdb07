// Time from spawning under a pseudo-terminal until the first prompt is on the screen, against a
// shell that prints one character and waits: the same pty, the same libvterm screen.
#include <string>
#include <vector>

#include "bench/BenchStats.h"
#include "bench/Figures.h"
#include "bench/TerminalDialogue.h"

namespace mentry::bench {
namespace {

constexpr int kRuns = 21;

// Microseconds until `text` shows, or a negative value when it never did.
double timeToText(const std::vector<std::string>& argv, const std::string& workDir,
                  const std::string& text) {
    test::PtyOptions options;
    options.workDir = workDir;
    const long long start = nowUs();
    test::PtyScreen screen(argv, options);
    if (!screen.waitForText(text, kScreenTimeoutMs)) return -1;
    return static_cast<double>(nowUs() - start);
}

}  // namespace

void measureStartup(BenchReport& report) {
    std::vector<double> program, shell;
    // Taken in turns, so a busy spell of the machine weighs on both alike.
    for (int run = 0; run < kRuns; ++run) {
        test::TempDir dir;
        const double us = timeToText({MENTRY_BINARY}, dir.path(), kNamePrompt);
        if (us < 0) {
            report.fault("the first prompt never appeared on the terminal");
            return;
        }
        program.push_back(us);
        shell.push_back(timeToText({"sh", "-c", "printf x; read y"}, dir.path(), "x"));
    }
    const double p = median(program), s = median(shell);
    report.add({"start to first prompt on a pty (median of " + std::to_string(kRuns) + ")",
                formatUs(p), formatUs(s), ratioText(p, s), "baseline: sh -c 'printf x; read y'"});
}

}  // namespace mentry::bench
