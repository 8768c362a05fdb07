// `make bench`: whole-process figures of monster-entry, each where it fits against a reference
// process measured side by side in the same run. Times are reported, never judged: the exit code
// is non-zero only when the program itself misbehaved.
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <exception>
#include <string_view>

#include "bench/BenchTable.h"
#include "bench/Figures.h"
#include "bench/InstalledCopies.h"

namespace {

struct NamedFigure {
    std::string_view name;
    void (*measure)(mentry::bench::BenchReport&);
};

// Whether the figure was asked for: every figure without arguments, else those named.
bool wanted(std::string_view name, int argc, char** argv) {
    if (argc < 2) return true;
    for (int i = 1; i < argc; ++i)
        if (name == argv[i]) return true;
    return false;
}

}  // namespace

// Arguments name the figures to take (startup redirected syscalls idle wakeups latency bytes
// backspace largefile list listfloor export remove edit import complete); without them all are
// taken.
int main(int argc, char** argv) {
    using namespace mentry::bench;
    char date[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&now));
    std::printf(
        "monster-entry bench: %s, run as installed copies with the compiled anchors in %s, "
        "nproc %ld, %s\n\n",
        MENTRY_BINARY, MENTRY_INSTALLED_DIR, sysconf(_SC_NPROCESSORS_ONLN), date);
    std::fflush(stdout);

    BenchReport report;
    try {
        installContestants();
        const NamedFigure figures[] = {
            {"startup", measureStartup},        {"redirected", measureRedirectedRuns},
            {"syscalls", measureSystemCalls},   {"idle", measureIdleCpu},
            {"wakeups", measureWakeUps},        {"latency", measureKeyLatency},
            {"bytes", measureOutputBytes},      {"backspace", measureBackspaceBytes},
            {"largefile", measureLargeFile},    {"list", measureListing},
            {"listfloor", measureListingFloor}, {"export", measureExport},
            {"remove", measureRemoval},         {"edit", measureEdit},
            {"import", measureImport},          {"complete", measureCompletion},
        };
        for (const NamedFigure& figure : figures)
            if (wanted(figure.name, argc, argv)) figure.measure(report);
    } catch (const std::exception& e) {
        report.fault(std::string("bench stopped: ") + e.what());
    }
    report.print();
    return report.faulty() ? 1 : 0;
}
