// CPU the program uses while the map-key loop waits for a key: utime + stime of the child over a
// quiet spell, from /proc/<pid>/stat, and how often it woke up meanwhile.
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "bench/BenchStats.h"
#include "bench/Figures.h"
#include "bench/TerminalDialogue.h"

namespace mentry::bench {
namespace {

constexpr int kWaitMs = 5000;

struct CpuSnapshot {
    long long ticks = -1;           // utime + stime in clock ticks
    long long runNs = -1;           // time on a CPU in nanoseconds, finer than the ticks
    long long contextSwitches = 0;  // voluntary + involuntary: each is one wake-up or preemption
};

long long cpuTicksOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name may hold blanks; the fields after it start behind its ')'.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14) utime = std::stoll(field);
        if (index == 15) stime = std::stoll(field);
    }
    return utime + stime;
}

long long contextSwitchesOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    long long total = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find("ctxt_switches:") != std::string::npos)
            total += std::stoll(line.substr(line.find(':') + 1));
    }
    return total;
}

long long runNsOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = -1;
    in >> ns;
    return in ? ns : -1;
}

CpuSnapshot snapshotOf(pid_t pid) {
    return {cpuTicksOf(pid), runNsOf(pid), contextSwitchesOf(pid)};
}

// The same share measured in nanoseconds, when the kernel keeps that count.
std::string finerShare(const CpuSnapshot& before, const CpuSnapshot& after, double seconds) {
    if (before.runNs < 0 || after.runNs < 0) return "";
    const double share = 100 * static_cast<double>(after.runNs - before.runNs) / 1e9 / seconds;
    return " (schedstat: " + formatFixed(share, 2) + " %)";
}

// One quiet spell of `kWaitMs` on the screen the program waits on now: its CPU and wake-ups.
void measureWait(BenchReport& report, test::PtyScreen& screen, const std::string& waiter) {
    const CpuSnapshot before = snapshotOf(screen.pid());
    const long long start = nowUs();
    screen.pump(kWaitMs);
    const CpuSnapshot after = snapshotOf(screen.pid());
    const double seconds = static_cast<double>(nowUs() - start) / 1e6;
    if (before.ticks < 0 || after.ticks < 0 || screen.exited()) {
        report.fault("the program was gone while the " + waiter + " should wait");
        return;
    }
    const double cpuSeconds =
        static_cast<double>(after.ticks - before.ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
    const double wakeups = static_cast<double>(after.contextSwitches - before.contextSwitches);
    report.add({"CPU while the " + waiter + " waits " + std::to_string(kWaitMs / 1000) + " s",
                formatFixed(100 * cpuSeconds / seconds, 2) + " % of a core", "", "",
                "target < 1 %; utime+stime" + finerShare(before, after, seconds)});
    report.add({"wake-ups while the " + waiter + " waits for a key",
                formatFixed(wakeups / seconds, 1) + " /s", "bash, dash, python: 0", "",
                "target 0 (only while an Esc waits for its time)"});
}

}  // namespace

void measureIdleCpu(BenchReport& report) {
    test::TempDir dir;
    auto screen = startOnTerminal(dir);
    if (!screen->waitForText(kNamePrompt, kScreenTimeoutMs) || !screen->waitQuiet()) {
        report.fault("the first question never appeared");
        return;
    }
    measureWait(report, *screen, "line editor");
    screen->send("Peikko\r");
    if (!answerPrompt(*screen, kInflectedPrompt, "peikkoon") ||
        !screen->waitForText(kGlyphPrompt, kScreenTimeoutMs) || !screen->waitQuiet()) {
        report.fault("the map-key screen never appeared");
        return;
    }
    measureWait(report, *screen, "map-key loop");
    if (!reachColourPrompt(*screen)) report.fault("the key after the wait was not taken");
}

}  // namespace mentry::bench
