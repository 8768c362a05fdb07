// `--list` of 1,000,000 lines and of one line of 50 MB, and `--export` of 1,000,000 lines, through
// a pipe, against a static C table that reads the file twice, the widths first and then the rows
// (tests/bench/anchors/two_pass_table.c), with the peak memory of each. Where the program shows a
// field that long cut, the anchor cuts it at the longest field the dialogue writes.
#include <string>
#include <vector>

#include "bench/BenchStats.h"
#include "bench/DataFiles.h"
#include "bench/ExitMemory.h"
#include "bench/Figures.h"
#include "bench/InstalledCopies.h"
#include "bench/OptionProbe.h"
#include "bench/ProcessRun.h"
#include "support/TempDir.h"

namespace mentry::bench {
namespace {

constexpr int kRounds = 31;
constexpr int kTimeoutMs = 600000;
constexpr long kManyLines = 1000000;
constexpr long kLongLine = 50000000;
constexpr long kLongestField = 255;  // the longest text the dialogue writes into a field

struct Lister {
    std::vector<std::string> argv;
    bool reportsLines;  // a line it finds wrong makes the exit status 1, the rows still shown
};

double listOnce(const Lister& lister, const test::TempDir& dir) {
    const ProcessResult run = runRedirected(lister.argv, "/dev/null", dir.path(), kTimeoutMs);
    const bool exited = run.exitCode == 0 || (lister.reportsLines && run.exitCode == 1);
    return exited && !run.out.empty() ? static_cast<double>(run.wallUs) : -1;
}

void measureAgainstFloor(BenchReport& report, const std::string& figure, const test::TempDir& dir,
                         const Lister& program, const std::string& target) {
    Lister floor{{installed(MENTRY_TWO_PASS_TABLE), "MONSTERS.DAT"}, false};
    // One run first, not timed: whether the program shows the long field whole.
    const ProcessResult shown = runRedirected(program.argv, "/dev/null", dir.path(), kTimeoutMs);
    const bool cut = program.reportsLines && shown.out.size() < kLongLine;
    if (cut) floor.argv.push_back(std::to_string(kLongestField));
    std::vector<std::vector<double>> wall;
    try {
        wall = shuffledRounds(kRounds, {[&] { return listOnce(program, dir); },
                                        [&] { return listOnce(floor, dir); }});
    } catch (const std::exception& e) {
        report.fault(figure + ": a run failed (" + e.what() + ")");
        return;
    }
    const auto peak = [&](const Lister& lister) {
        return formatKiB(
            static_cast<double>(peakRssAtExitKiB(lister.argv, "/dev/null", dir.path())));
    };
    report.add({figure, formatUs(median(wall[0])), formatUs(median(wall[1])),
                pairedRatioText(wall[0], wall[1]),
                target + "; anchor: static C two-pass table" +
                    (cut ? " showing fields cut at 255 bytes, as the program does" : "") +
                    "; peak RSS (VmHWM at exit) " + peak(program) + " (anchor " + peak(floor) +
                    "), target <= 16 MiB",
                pairedStatistic(kRounds)});
}

}  // namespace

void measureListingFloor(BenchReport& report) {
    const Lister list{{installed(MENTRY_BINARY), "--list"}, true};
    {
        test::TempDir dir;
        if (!writeMonsterFile(dir.filePath("MONSTERS.DAT"), kManyLines))
            return report.fault("could not write the data file of 1,000,000 lines");
        measureAgainstFloor(report, "--list, 1000000 lines, through a pipe", dir, list,
                            "target <= 1.3x");
    }
    test::TempDir dir;
    if (!writeLongLineFile(dir.filePath("MONSTERS.DAT"), kLongLine))
        return report.fault("could not write the data file with a line of 50 MB");
    measureAgainstFloor(report, "--list, one line of 50 MB, through a pipe", dir, list,
                        "target <= 1.5x");
}

void measureExport(BenchReport& report) {
    const std::string figure = "--export, 1000000 lines, through a pipe";
    if (!programKnows("--export"))
        return report.add({figure, "-", "-", "", notBuiltYet("--export")});
    test::TempDir dir;
    if (!writeMonsterFile(dir.filePath("MONSTERS.DAT"), kManyLines))
        return report.fault("could not write the data file of 1,000,000 lines");
    measureAgainstFloor(report, figure, dir, {{installed(MENTRY_BINARY), "--export"}, false},
                        "target <= 1.3x");
}

}  // namespace mentry::bench
