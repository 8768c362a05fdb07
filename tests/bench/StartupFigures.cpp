// Time from the fork of a process on a pseudo-terminal until its first prompt is written, against
// the static C floor of the same work (settings, size, handlers, raw mode, the data file's tail,
// the first screen, the wait for a key) and dash printing one character and waiting for a line,
// started by its absolute path as the program is; also with 100,000 files beside the data file in
// the current directory. Each round runs every contestant once in a new order, and the
// ratio is the median of the rounds' ratios.
#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "bench/BenchStats.h"
#include "bench/Figures.h"
#include "bench/InstalledCopies.h"
#include "bench/ProcessRun.h"
#include "bench/PtyLaunch.h"
#include "bench/TerminalDialogue.h"

namespace mentry::bench {
namespace {

constexpr int kRounds = 101;
constexpr int kCrowdedRounds = 31;
constexpr int kCrowd = 100000;

std::function<double()> starter(std::vector<std::string> argv, std::string prompt,
                                const std::string& dir) {
    return [argv = std::move(argv), prompt = std::move(prompt), dir] {
        PtyLaunch launch(argv, dir);
        return launch.waitFor(prompt, kScreenTimeoutMs);
    };
}

std::vector<std::string> dashPrintAndRead() {
    return {onPath("dash"), "-c", "printf x; read y"};
}

void crowd(const test::TempDir& dir) {
    dir.writeFile("MONSTERS.DAT", "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n");
    for (int i = 0; i < kCrowd; ++i) {
        const std::string path = dir.filePath("f" + std::to_string(i));
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) close(fd);
    }
}

}  // namespace

void measureStartup(BenchReport& report) {
    test::TempDir dir;
    const std::vector<std::string> dash = dashPrintAndRead();
    const auto samples = shuffledRounds(
        kRounds, {starter({installed(MENTRY_BINARY)}, kNamePrompt, dir.path()),
                  starter(dash, "x", dir.path()),
                  starter({installed(MENTRY_PRINT_AND_READ)}, "x", dir.path()),
                  starter({onPath("bash"), "--norc", "-c", "read -e -p x y"}, "x", dir.path()),
                  starter({installed(MENTRY_STARTUP_FLOOR)}, kNamePrompt, dir.path())});
    report.add({"fork to the first prompt on a pty", formatUs(median(samples[0])),
                formatUs(median(samples[4])), pairedRatioText(samples[0], samples[4]),
                "target <= 1.10x; anchor: static C floor (termios, size, 4 handlers, raw mode, "
                "open + tail of MONSTERS.DAT, the same 65 bytes, poll)",
                pairedStatistic(kRounds)});
    report.add({"fork to the first prompt on a pty", formatUs(median(samples[0])),
                formatUs(median(samples[1])), pairedRatioText(samples[0], samples[1]),
                "target <= 0.90x; anchor: dash -c 'printf x; read y' by its absolute path; "
                "static C print and read " +
                    formatUs(median(samples[2])) + ", bash read -e " + formatUs(median(samples[3])),
                pairedStatistic(kRounds)});

    test::TempDir crowded;
    crowd(crowded);
    const auto full = shuffledRounds(
        kCrowdedRounds, {starter({installed(MENTRY_BINARY)}, kNamePrompt, crowded.path()),
                         starter(dash, "x", crowded.path())});
    report.add({"the same, 100,000 files beside MONSTERS.DAT", formatUs(median(full[0])),
                formatUs(median(full[1])), pairedRatioText(full[0], full[1]),
                "target <= 1.05x; anchor: dash in the same directory",
                pairedStatistic(kCrowdedRounds)});
}

}  // namespace mentry::bench
