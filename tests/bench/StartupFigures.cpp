// Time from the fork of a process on a pseudo-terminal until its first prompt is written, against
// processes that print one character and wait for a line: dash, a static C program and bash
// with its line editor. Each round runs all of them in turn, so a busy spell of the machine
// weighs on all alike.
#include <string>
#include <vector>

#include "bench/BenchStats.h"
#include "bench/Figures.h"
#include "bench/PtyLaunch.h"
#include "bench/TerminalDialogue.h"

namespace mentry::bench {
namespace {

constexpr int kRounds = 101;

struct Starter {
    std::vector<std::string> argv;
    std::string prompt;  // the bytes that show the first prompt is out
    std::vector<double> samples;
};

}  // namespace

void measureStartup(BenchReport& report) {
    Starter program{{MENTRY_BINARY}, kNamePrompt, {}};
    Starter dash{{"dash", "-c", "printf x; read y"}, "x", {}};
    Starter staticC{{MENTRY_PRINT_AND_READ}, "x", {}};
    Starter bash{{"bash", "--norc", "-c", "read -e -p x y"}, "x", {}};
    test::TempDir dir;
    for (int round = 0; round < kRounds; ++round) {
        for (Starter* starter : {&program, &dash, &staticC, &bash}) {
            PtyLaunch launch(starter->argv, dir.path());
            const double us = launch.waitFor(starter->prompt, kScreenTimeoutMs);
            if (us < 0) {
                report.fault("no prompt from " + starter->argv.front() + " on the terminal");
                return;
            }
            starter->samples.push_back(us);
        }
    }
    const double p = median(program.samples), d = median(dash.samples);
    report.add({"fork to the first prompt on a pty (median of " + std::to_string(kRounds) + ")",
                formatUs(p), formatUs(d), ratioText(p, d),
                "target <= 1.1x; baseline: dash -c 'printf x; read y'; static C program " +
                    formatUs(median(staticC.samples)) + ", bash read -e " +
                    formatUs(median(bash.samples))});
}

}  // namespace mentry::bench
