// A whole redirected run (answers from a file, output into pipes, a fresh directory) against
// starting a process that does nothing, and the peak memory of both. The run ends with an fsync
// of the data file, which is the disk's time rather than the program's: each round also times
// one fsync of a fresh file of the same line in the same kind of directory, for the note.
#include <fcntl.h>
#include <unistd.h>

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

// Microseconds to create a file, write the data line and fsync it.
double fsyncUs(const test::TempDir& dir) {
    const std::string path = dir.filePath("fsync-probe");
    const long long start = nowUs();
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return 0;
    const bool written =
        write(fd, kLine.data(), kLine.size()) == static_cast<ssize_t>(kLine.size());
    fsync(fd);
    close(fd);
    const double us = static_cast<double>(nowUs() - start);
    unlink(path.c_str());
    return written ? us : 0;
}

struct Samples {
    std::vector<double> wallUs, rssKiB;
    void add(const ProcessResult& r) {
        wallUs.push_back(static_cast<double>(r.wallUs));
        rssKiB.push_back(static_cast<double>(r.maxRssKiB));
    }
};

// One run of the program in a directory of its own; false when it misbehaved.
bool runProgramOnce(Samples& program, Samples& idle, std::vector<double>& fsyncs,
                    BenchReport& report) {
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
    fsyncs.push_back(fsyncUs(dir));
    return true;
}

}  // namespace

void measureRedirectedRuns(BenchReport& report) {
    Samples program, idle;
    std::vector<double> fsyncs;
    for (int run = 0; run < kRuns; ++run) {
        if (!runProgramOnce(program, idle, fsyncs, report)) return;
    }
    const double p = median(program.wallUs), t = median(idle.wallUs), f = median(fsyncs);
    report.add({"whole redirected run (median of " + std::to_string(kRuns) + ")", formatUs(p),
                formatUs(t), ratioText(p, t),
                "target <= 1.6x; baseline: true, same pipes and stdin file; an fsync of a new "
                "file here takes " +
                    formatUs(f) + ", the run without it " + ratioText(p - f, t)});
    const double pm = maximum(program.rssKiB), tm = maximum(idle.rssKiB);
    report.add({"peak memory, max RSS (wait4)", formatFixed(pm, 0) + " KiB",
                formatFixed(tm, 0) + " KiB", ratioText(pm, tm), "target <= 1.5x; baseline: true"});
}

}  // namespace mentry::bench
