// A whole redirected run (answers from a file, output into pipes, a fresh directory whose
// MONSTERS.DAT holds one line) against the anchors that do the same durable work: the static C
// floor (prompt, read, open, tail, lock, pwrite, fsync, close, the same bytes of output), a static
// C program that appends one line with its lock and its fsync, and a dash script (started by its
// absolute path) that reads the answers and appends the line; and against `true`, which does
// nothing. Peak memory (the
// high-water mark of the image at its exit) against `true`. Each round runs every contestant once
// in a new order.
#include <string>
#include <vector>

#include "bench/BenchStats.h"
#include "bench/ExitMemory.h"
#include "bench/Figures.h"
#include "bench/InstalledCopies.h"
#include "bench/ProcessRun.h"
#include "support/TempDir.h"

namespace mentry::bench {
namespace {

constexpr int kRounds = 101;
const std::string kAnswers = "Peikko\npeikkoon\nP2\n20\n12\n3\n1\n6\n2\n7\n";
const std::string kScriptAnswers = "Peikko\npeikkoon\nP\n2\n20\n12\n3\n1\n6\n2\n7\n";
const std::string kLine = "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n";

struct Contestant {
    std::vector<std::string> argv;
    const std::string* answers;
    bool writesTheLine;
};

// One run in a directory of its own; negative when it misbehaved.
double runOnce(Contestant& contestant) {
    test::TempDir dir;
    dir.writeFile("answers.txt", *contestant.answers);
    dir.writeFile("MONSTERS.DAT", kLine);  // the usual case: a line added to those there
    const ProcessResult run =
        runRedirected(contestant.argv, dir.filePath("answers.txt"), dir.path());
    if (run.exitCode != 0) return -1;
    const std::string data = dir.readFile("MONSTERS.DAT");
    if (contestant.writesTheLine && data.size() <= kLine.size()) return -1;
    if (contestant.argv.front() == installed(MENTRY_BINARY) && data != kLine + kLine) return -1;
    return static_cast<double>(run.wallUs);
}

// VmHWM as each process exits, in paired rounds of their own: following a process to its exit
// slows it, so these runs are not timed.
void measurePeakMemory(BenchReport& report) {
    constexpr int kMemoryRounds = 21;
    auto peakOf = [](const std::vector<std::string>& argv, const std::string& answers) {
        return [argv, &answers] {
            test::TempDir dir;
            dir.writeFile("answers.txt", answers);
            return static_cast<double>(
                peakRssAtExitKiB(argv, dir.filePath("answers.txt"), dir.path()));
        };
    };
    std::vector<std::vector<double>> peaks;
    try {
        peaks =
            shuffledRounds(kMemoryRounds, {peakOf({installed(MENTRY_BINARY)}, kAnswers),
                                           peakOf({onPath("true")}, kAnswers),
                                           peakOf({installed(MENTRY_DURABLE_APPEND)}, kAnswers)});
    } catch (const std::exception&) {
        report.add({"peak RSS (VmHWM at exit)", "-", "-", "", "ptrace not permitted here"});
        return;
    }
    const double pm = median(peaks[0]), tm = median(peaks[1]);
    report.add({"peak RSS (VmHWM at exit)", formatFixed(pm, 0) + " KiB",
                formatFixed(tm, 0) + " KiB", ratioText(pm, tm),
                "target <= 1.4x; anchor: true; static C durable append " +
                    formatFixed(median(peaks[2]), 0) + " KiB",
                "medians of " + std::to_string(kMemoryRounds) +
                    " runs each, order shuffled; ratio of the medians"});
}

}  // namespace

void measureRedirectedRuns(BenchReport& report) {
    Contestant program{{installed(MENTRY_BINARY)}, &kAnswers, true};
    Contestant idle{{onPath("true")}, &kAnswers, false};
    Contestant durable{{installed(MENTRY_DURABLE_APPEND)}, &kAnswers, true};
    Contestant script{{onPath("dash"), MENTRY_ANSWERS_SCRIPT}, &kScriptAnswers, true};
    Contestant floor{{installed(MENTRY_REDIRECTED_FLOOR)}, &kAnswers, true};
    std::vector<std::vector<double>> wall;
    try {
        wall = shuffledRounds(kRounds,
                              {[&] { return runOnce(program); }, [&] { return runOnce(idle); },
                               [&] { return runOnce(durable); }, [&] { return runOnce(script); },
                               [&] { return runOnce(floor); }});
    } catch (const std::exception& e) {
        report.fault(std::string("redirected run misbehaved (exit code or MONSTERS.DAT): ") +
                     e.what());
        return;
    }
    const std::string statistic = pairedStatistic(kRounds);
    const std::string p = formatUs(median(wall[0]));
    report.add({"whole redirected run", p, formatUs(median(wall[4])),
                pairedRatioText(wall[0], wall[4]),
                "target <= 1.08x; anchor: static C floor (prompt, read, open, tail, flock, "
                "pwrite, fsync, close, the same 497 bytes)",
                statistic});
    report.add({"whole redirected run", p, formatUs(median(wall[2])),
                pairedRatioText(wall[0], wall[2]),
                "anchor: static C durable append (open O_APPEND, flock, write 70 bytes, fsync, "
                "close)",
                statistic});
    report.add({"whole redirected run", p, formatUs(median(wall[3])),
                pairedRatioText(wall[0], wall[3]),
                "anchor: dash script reading the eleven answers with read, appending the line",
                statistic});
    report.add({"whole redirected run", p, formatUs(median(wall[1])),
                pairedRatioText(wall[0], wall[1]), "anchor: true (does none of the work)",
                statistic});
    measurePeakMemory(report);
}

}  // namespace mentry::bench
