// A whole redirected run (answers from a file, output into pipes, a fresh directory) against the
// anchors that do the same durable work: a static C program that appends one line with its lock
// and its fsync, and a dash script that reads the answers and appends the line; and against
// `true`, which does nothing. Peak memory (the child's high-water mark, from wait4) against
// `true`. Each round runs every contestant once in a new order.
#include <string>
#include <vector>

#include "bench/BenchStats.h"
#include "bench/Figures.h"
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
    std::vector<double> rssKiB;
};

// One run in a directory of its own; negative when it misbehaved.
double runOnce(Contestant& contestant) {
    test::TempDir dir;
    dir.writeFile("answers.txt", *contestant.answers);
    const ProcessResult run =
        runRedirected(contestant.argv, dir.filePath("answers.txt"), dir.path());
    if (run.exitCode != 0) return -1;
    if (contestant.writesTheLine && dir.readFile("MONSTERS.DAT").empty()) return -1;
    if (contestant.argv.front() == MENTRY_BINARY && dir.readFile("MONSTERS.DAT") != kLine)
        return -1;
    contestant.rssKiB.push_back(static_cast<double>(run.maxRssKiB));
    return static_cast<double>(run.wallUs);
}

}  // namespace

void measureRedirectedRuns(BenchReport& report) {
    Contestant program{{MENTRY_BINARY}, &kAnswers, true, {}};
    Contestant idle{{"true"}, &kAnswers, false, {}};
    Contestant durable{{MENTRY_DURABLE_APPEND}, &kAnswers, true, {}};
    Contestant script{{"dash", MENTRY_ANSWERS_SCRIPT}, &kScriptAnswers, true, {}};
    std::vector<std::vector<double>> wall;
    try {
        wall = shuffledRounds(kRounds,
                              {[&] { return runOnce(program); }, [&] { return runOnce(idle); },
                               [&] { return runOnce(durable); }, [&] { return runOnce(script); }});
    } catch (const std::exception& e) {
        report.fault(std::string("redirected run misbehaved (exit code or MONSTERS.DAT): ") +
                     e.what());
        return;
    }
    const std::string statistic = pairedStatistic(kRounds);
    const std::string p = formatUs(median(wall[0]));
    report.add({"whole redirected run", p, formatUs(median(wall[2])),
                pairedRatioText(wall[0], wall[2]),
                "target <= 1.15x; anchor: static C durable append (open O_APPEND, flock, write "
                "70 bytes, fsync, close)",
                statistic});
    report.add({"whole redirected run", p, formatUs(median(wall[3])),
                pairedRatioText(wall[0], wall[3]),
                "anchor: dash script reading the eleven answers with read, appending the line",
                statistic});
    report.add({"whole redirected run", p, formatUs(median(wall[1])),
                pairedRatioText(wall[0], wall[1]), "anchor: true (does none of the work)",
                statistic});
    const double pm = median(program.rssKiB), tm = median(idle.rssKiB);
    report.add({"peak RSS (high-water mark at exit, wait4)", formatFixed(pm, 0) + " KiB",
                formatFixed(tm, 0) + " KiB", ratioText(pm, tm),
                "target <= 1.4x; anchor: true; durable append " +
                    formatFixed(median(durable.rssKiB), 0) + " KiB",
                "median of " + std::to_string(kRounds) + " runs each; ratio of the medians"});
}

}  // namespace mentry::bench
