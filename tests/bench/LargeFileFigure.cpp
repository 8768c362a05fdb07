// Appending to a 1 GiB data file against an empty one: the program looks only at the end of the
// file for the place of the new line, so the size must not cost time. The file must stay intact:
// the old last line in place, the new line behind it, nothing written into the hole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/BenchStats.h"
#include "bench/Figures.h"
#include "bench/InstalledCopies.h"
#include "bench/ProcessRun.h"
#include "support/TempDir.h"

namespace mentry::bench {
namespace {

constexpr int kRuns = 5;
constexpr off_t kGiB = 1LL << 30;
const std::string kAnswers = "Peikko\npeikkoon\nP2\n20\n12\n3\n1\n6\n2\n7\n";
const std::string kOldLine = "Orkki,orkkiin,o,4,10,5,2,1,4,1,5\r\n";
const std::string kNewLine = "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n";

// A sparse file of exactly 1 GiB whose last bytes are one data line.
bool makeLargeFile(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const off_t lineAt = kGiB - static_cast<off_t>(kOldLine.size());
    const bool made =
        ftruncate(fd, lineAt) == 0 && pwrite(fd, kOldLine.data(), kOldLine.size(), lineAt) ==
                                          static_cast<ssize_t>(kOldLine.size());
    close(fd);
    return made;
}

// The old line still ends the first GiB, the new one follows, and the hole holds no data.
bool largeFileIntact(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    struct stat info {};
    std::string tail(kOldLine.size() + kNewLine.size(), '\0');
    const off_t tailAt = kGiB - static_cast<off_t>(kOldLine.size());
    const bool sized =
        fstat(fd, &info) == 0 && info.st_size == kGiB + static_cast<off_t>(kNewLine.size());
    const bool read =
        pread(fd, tail.data(), tail.size(), tailAt) == static_cast<ssize_t>(tail.size());
    // The first data lies in the block of the old line: nothing was written into the hole.
    const off_t firstData = lseek(fd, 0, SEEK_DATA);
    close(fd);
    return sized && read && tail == kOldLine + kNewLine && firstData >= tailAt - 65536;
}

// Wall time of one redirected run in `dir`, or negative when the run failed.
double appendOnce(const test::TempDir& dir) {
    const ProcessResult run =
        runRedirected({installed(MENTRY_BINARY)}, dir.filePath("answers.txt"), dir.path());
    return run.exitCode == 0 ? static_cast<double>(run.wallUs) : -1;
}

}  // namespace

void measureLargeFile(BenchReport& report) {
    test::TempDir large, empty;
    large.writeFile("answers.txt", kAnswers);
    empty.writeFile("answers.txt", kAnswers);
    const std::string largeFile = large.filePath("MONSTERS.DAT");
    std::vector<double> largeRuns, emptyRuns;
    for (int run = 0; run < kRuns; ++run) {
        if (!makeLargeFile(largeFile)) {
            report.fault("could not make a 1 GiB sparse file in " + large.path());
            return;
        }
        empty.writeFile("MONSTERS.DAT", "");
        const double big = appendOnce(large), small = appendOnce(empty);
        if (big < 0 || small < 0 || !largeFileIntact(largeFile) ||
            empty.readFile("MONSTERS.DAT") != kNewLine) {
            report.fault("appending to the 1 GiB MONSTERS.DAT failed or damaged the file");
            return;
        }
        largeRuns.push_back(big);
        emptyRuns.push_back(small);
    }
    const double l = median(largeRuns), e = median(emptyRuns);
    report.add({"append to a 1 GiB sparse MONSTERS.DAT (median of " + std::to_string(kRuns) + ")",
                formatUs(l), formatUs(e), ratioText(l, e),
                "baseline: empty MONSTERS.DAT; file checked intact"});
}

}  // namespace mentry::bench
