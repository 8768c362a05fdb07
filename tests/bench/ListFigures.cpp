// `--list` on data files of 1,000, 100,000 and 1,000,000 lines: through a pipe against `column -t
// -s,` and a two-pass awk table of the same file, with the peak memory of each; and on a terminal
// the time from the fork until the first row of the 1,000,000 lines is on the screen.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchStats.h"
#include "bench/DataFiles.h"
#include "bench/ExitMemory.h"
#include "bench/Figures.h"
#include "bench/InstalledCopies.h"
#include "bench/ProcessRun.h"
#include "bench/PtyLaunch.h"
#include "bench/TerminalDialogue.h"
#include "support/TempDir.h"

namespace mentry::bench {
namespace {

// The widths of each column first, then each row padded to them.
const std::string kAwkTable =
    "NR==FNR { for (i = 1; i <= NF; i++) if (length($i) > w[i]) w[i] = length($i); next }"
    " { for (i = 1; i <= NF; i++) printf \"%-\" w[i] \"s \", $i; print \"\" }";

struct Lister {
    std::vector<std::string> argv;
};

double listOnce(const Lister& lister, const test::TempDir& dir) {
    const ProcessResult run = runRedirected(lister.argv, "/dev/null", dir.path(), 600000);
    if (run.exitCode != 0 || run.out.empty()) return -1;
    return static_cast<double>(run.wallUs);
}

// VmHWM at the exit of one further run, which is not timed.
double peakOf(const Lister& lister, const test::TempDir& dir) {
    return static_cast<double>(peakRssAtExitKiB(lister.argv, "/dev/null", dir.path()));
}

void measureSize(BenchReport& report, long lines, int rounds) {
    test::TempDir dir;
    writeMonsterFile(dir.filePath("MONSTERS.DAT"), lines);
    const Lister program{{installed(MENTRY_BINARY), "--list"}};
    const Lister column{{"column", "-t", "-s,", "MONSTERS.DAT"}};
    const Lister awk{{"awk", "-F,", kAwkTable, "MONSTERS.DAT", "MONSTERS.DAT"}};
    std::vector<std::vector<double>> wall;
    try {
        wall = shuffledRounds(
            rounds, {[&] { return listOnce(program, dir); }, [&] { return listOnce(column, dir); },
                     [&] { return listOnce(awk, dir); }});
    } catch (const std::exception&) {
        report.fault("--list, column or awk failed on " + std::to_string(lines) + " lines");
        return;
    }
    const std::string figure = "--list, " + std::to_string(lines) + " lines, through a pipe";
    const std::string statistic = pairedStatistic(rounds);
    const std::string memory = "peak RSS (VmHWM at exit) " + formatKiB(peakOf(program, dir)) +
                               " (column " + formatKiB(peakOf(column, dir)) + ", awk " +
                               formatKiB(peakOf(awk, dir)) + ")";
    report.add({figure, formatUs(median(wall[0])), formatUs(median(wall[1])),
                pairedRatioText(wall[0], wall[1]),
                "anchor: column -t -s,; " + memory +
                    (lines == 1000000 ? "; target <= 0.15x, peak RSS <= 64 MiB" : ""),
                statistic});
    report.add({figure, formatUs(median(wall[0])), formatUs(median(wall[2])),
                pairedRatioText(wall[0], wall[2]), "anchor: awk, two passes", statistic});
}

void measureFirstRow(BenchReport& report) {
    constexpr int kRounds = 5;
    test::TempDir dir;
    writeMonsterFile(dir.filePath("MONSTERS.DAT"), 1000000);
    std::vector<double> samples;
    for (int round = 0; round < kRounds; ++round) {
        PtyLaunch launch({installed(MENTRY_BINARY), "--list"}, dir.path());
        const double us = launch.waitFor("Eka", 120000);
        if (us < 0) {
            report.fault("--list on a terminal never showed its first row");
            return;
        }
        samples.push_back(us);
    }
    report.add({"--list, 1,000,000 lines, first row on a terminal", formatUs(median(samples)), "",
                "", "target <= 0.2 s", "median of " + std::to_string(kRounds) + " runs"});
}

}  // namespace

void measureListing(BenchReport& report) {
    measureSize(report, 1000, 21);
    measureSize(report, 100000, 5);
    measureSize(report, 1000000, 3);
    measureFirstRow(report);
}

}  // namespace mentry::bench
