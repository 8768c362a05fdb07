// `make bench`: whole-process figures of monster-entry, each where it fits against a reference
// process measured side by side in the same run. Times are reported, never judged: the exit code
// is non-zero only when the program itself misbehaved.
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <exception>

#include "bench/BenchTable.h"
#include "bench/Figures.h"

int main() {
    using namespace mentry::bench;
    char date[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&now));
    std::printf("monster-entry bench: %s, nproc %ld, %s\n\n", MENTRY_BINARY,
                sysconf(_SC_NPROCESSORS_ONLN), date);
    std::fflush(stdout);

    BenchReport report;
    try {
        for (auto* figure : {measureStartup, measureRedirectedRuns, measureIdleCpu,
                             measureKeyLatency, measureOutputBytes, measureLargeFile})
            figure(report);
    } catch (const std::exception& e) {
        report.fault(std::string("bench stopped: ") + e.what());
    }
    report.print();
    return report.faulty() ? 1 : 0;
}
