// A whole redirected run (answers from a file, output into pipes, a fresh directory) against
// starting a process that does nothing, and the peak memory of both.
#include <string>
#include <vector>

#include "bench/BenchStats.h"
#include "bench/Figures.h"
#include "bench/ProcessRun.h"
#include "support/TempDir.h"

namespace mentry::bench {
namespace {

constexpr int kRuns = 101;
const std::string kAnswers = "Peikko\npeikkoon\nP2\n20\n12\n3\n1\n6\n2\n7\n";
const std::string kLine = "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n";

struct Samples {
    std::vector<double> wallUs, rssKiB;
    void add(const ProcessResult& r) {
        wallUs.push_back(static_cast<double>(r.wallUs));
        rssKiB.push_back(static_cast<double>(r.maxRssKiB));
    }
};

// One run of the program in a directory of its own; false when it misbehaved.
bool runProgramOnce(Samples& program, Samples& idle, BenchReport& report) {
    test::TempDir dir;
    dir.writeFile("answers.txt", kAnswers);
    const std::string answers = dir.filePath("answers.txt");
    const ProcessResult run = runRedirected({MENTRY_BINARY}, answers, dir.path());
    if (run.exitCode != 0 || dir.readFile("MONSTERS.DAT") != kLine) {
        report.fault("redirected run: exit code " + std::to_string(run.exitCode) +
                     ", MONSTERS.DAT not the expected line");
        return false;
    }
    program.add(run);
    idle.add(runRedirected({"true"}, answers, dir.path()));
    return true;
}

}  // namespace

void measureRedirectedRuns(BenchReport& report) {
    Samples program, idle;
    for (int run = 0; run < kRuns; ++run) {
        if (!runProgramOnce(program, idle, report)) return;
    }
    const double p = median(program.wallUs), t = median(idle.wallUs);
    report.add({"whole redirected run (median of " + std::to_string(kRuns) + ")", formatUs(p),
                formatUs(t), ratioText(p, t),
                "target <= 1.6x; baseline: true, same pipes and stdin file"});
    const double pm = maximum(program.rssKiB), tm = maximum(idle.rssKiB);
    report.add({"peak memory, max RSS (wait4)", formatFixed(pm, 0) + " KiB",
                formatFixed(tm, 0) + " KiB", ratioText(pm, tm), "target <= 1.5x; baseline: true"});
}

}  // namespace mentry::bench
