// One Tab after `monster-entry --remove P` on 100,000 lines, as bash's programmable completion
// calls the function that the bash completion registers (tests/bench/complete_tab.sh), against
// the same call of an anchor that reads the names with sed, iconv and awk into mapfile
// (tests/bench/anchors/names_into_mapfile.sh). The time is taken inside the shell around the
// call, so that the shell's own start counts for neither; a tenth of the names begin with P.
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchStats.h"
#include "bench/DataFiles.h"
#include "bench/Figures.h"
#include "bench/InstalledCopies.h"
#include "bench/ProcessRun.h"
#include "support/TempDir.h"

namespace mentry::bench {
namespace {

constexpr int kRounds = 31;
constexpr long kLines = 100000;
const std::string kWord = "P";

std::string binaryDirectory() {
    const std::string binary = installed(MENTRY_BINARY);
    return binary.substr(0, binary.rfind('/'));
}

// The microseconds of one Tab with `script`, and the names it offered; negative when it failed.
double tabOnce(const std::string& script, const test::TempDir& dir, std::vector<long>& offered) {
    const ProcessResult run = runRedirected(
        {"bash", MENTRY_COMPLETE_TAB, script, binaryDirectory(), kWord}, "/dev/null", dir.path());
    std::istringstream printed(run.out);
    double us = -1;
    long names = -1;
    if (run.exitCode != 0 || !(printed >> us >> names)) return -1;
    offered.push_back(names);
    return us;
}

}  // namespace

void measureCompletion(BenchReport& report) {
    const std::string figure = "completion of --remove P, 100000 lines (bash, one Tab)";
    test::TempDir dir;
    if (!writeMonsterFile(dir.filePath("MONSTERS.DAT"), kLines))
        return report.fault("could not write the data file of 100,000 lines");
    std::vector<long> programNames, anchorNames;
    std::vector<std::vector<double>> wall;
    try {
        wall = shuffledRounds(kRounds,
                              {[&] { return tabOnce(MENTRY_COMPLETION, dir, programNames); },
                               [&] { return tabOnce(MENTRY_NAMES_ANCHOR, dir, anchorNames); }});
    } catch (const std::exception& e) {
        report.fault(figure + ": the completion failed (" + e.what() + ")");
        return;
    }
    const std::string names = std::to_string(programNames.front()) + " names offered (anchor " +
                              std::to_string(anchorNames.front()) + ")";
    if (programNames.front() == 0) report.fault(figure + ": no name offered");
    report.add({figure, formatUs(median(wall[0])), formatUs(median(wall[1])),
                pairedRatioText(wall[0], wall[1]),
                "target <= 1.0x and <= 50 ms; anchor: sed | iconv | awk into mapfile; " + names +
                    "; timed in bash around the completion function",
                pairedStatistic(kRounds)});
}

}  // namespace mentry::bench
