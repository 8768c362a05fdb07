// A typed key: its time from the keyboard to the screen, and the user-space instructions it
// costs. The latency is taken in the line editor against bash's line editor (read -e) and the
// kernel's own echo (a cooked terminal, dash waiting in read), a letter into each per round in a
// new order; the map-key loop's reaction is reported beside them. The instructions are counted
// with callgrind: a run with more letters typed than another, the difference per letter.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchStats.h"
#include "bench/Figures.h"
#include "bench/InstalledCopies.h"
#include "bench/ProcessRun.h"
#include "bench/TerminalDialogue.h"

namespace mentry::bench {
namespace {

constexpr int kMapKeyRuns = 11;
constexpr int kTypedKeys = 40;
constexpr int kNameAnswerColumn = 15;  // behind "Hirviön nimi: "

// One map-key press in a fresh run; negative when the program did not react.
double mapKeyLatencyUs() {
    test::TempDir dir;
    auto screen = startOnTerminal(dir);
    if (!reachGlyphScreen(*screen)) return -1;
    const long long start = nowUs();
    screen->send("P");
    const bool left =
        screen->waitFor([&] { return screen->rowText(1) != kGlyphPrompt; }, kScreenTimeoutMs);
    return left ? static_cast<double>(nowUs() - start) : -1;
}

// A line editor on a terminal, waiting at its prompt, and where its i-th letter shows.
struct Typist {
    std::unique_ptr<test::PtyScreen> screen;
    int firstColumn;
    int typed = 0;

    // Microseconds from sending the next letter until it shows; negative when it never does.
    double typeOne() {
        screen->waitQuiet(20, kScreenTimeoutMs);
        const std::string letter(1, static_cast<char>('a' + typed % 26));
        const int column = firstColumn + typed++;
        const long long start = nowUs();
        screen->send(letter);
        const bool shown = screen->waitFor([&] { return screen->cell(1, column).text == letter; },
                                           kScreenTimeoutMs);
        return shown ? static_cast<double>(nowUs() - start) : -1;
    }
};

std::unique_ptr<test::PtyScreen> launch(std::vector<std::string> argv, const test::TempDir& dir) {
    test::PtyOptions options;
    options.workDir = dir.path();
    return std::make_unique<test::PtyScreen>(std::move(argv), options);
}

const std::vector<std::string> kBashReadLine{"bash", "--norc", "-c", "read -e -p x y"};

// The instructions callgrind counts for a whole run in which `letters` letters are typed.
long long instructionsOfRun(const std::vector<std::string>& argv, const std::string& prompt,
                            int firstColumn, int letters, bool endsByEnter) {
    test::TempDir dir;
    const std::string out = dir.filePath("callgrind.out");
    std::vector<std::string> traced{"valgrind", "-q", "--tool=callgrind",
                                    "--callgrind-out-file=" + out};
    traced.insert(traced.end(), argv.begin(), argv.end());
    Typist typist{launch(traced, dir), firstColumn};
    if (!typist.screen->waitForText(prompt, 4 * kScreenTimeoutMs)) return -1;
    for (int i = 0; i < letters; ++i)
        if (typist.typeOne() < 0) return -1;
    if (endsByEnter) {
        typist.screen->send("\r");
    } else {
        typist.screen->signal(SIGTERM);  // callgrind writes its counts at a fatal signal too
    }
    typist.screen->waitExit(4 * kScreenTimeoutMs);
    std::ifstream counts(out);
    std::string line;
    while (std::getline(counts, line))
        if (line.rfind("summary: ", 0) == 0) return std::stoll(line.substr(9));
    return -1;
}

// User-space instructions per typed letter: the difference between runs with 4 and 24 letters.
double instructionsPerKey(const std::vector<std::string>& argv, const std::string& prompt,
                          int firstColumn, bool endsByEnter) {
    constexpr int kFew = 4, kMany = 24;
    const long long few = instructionsOfRun(argv, prompt, firstColumn, kFew, endsByEnter);
    const long long many = instructionsOfRun(argv, prompt, firstColumn, kMany, endsByEnter);
    if (few < 0 || many < 0) return -1;
    return static_cast<double>(many - few) / (kMany - kFew);
}

bool haveValgrind() {
    return std::system("valgrind --version >/dev/null 2>&1") == 0;
}

}  // namespace

void measureKeyLatency(BenchReport& report) {
    std::vector<double> mapKey;
    for (int run = 0; run < kMapKeyRuns; ++run) {
        const double us = mapKeyLatencyUs();
        if (us < 0) {
            report.fault("the map key had no effect on the screen");
            return;
        }
        mapKey.push_back(us);
    }
    report.add({"key latency, map-key loop", formatUs(median(mapKey)), "", "",
                "informational; max " + formatUs(maximum(mapKey)),
                "median of " + std::to_string(kMapKeyRuns) + " runs"});

    test::TempDir dir;
    Typist program{startOnTerminal(dir), kNameAnswerColumn};
    Typist bash{launch(kBashReadLine, dir), 2};
    Typist kernel{launch({onPath("dash"), "-c", "read y"}, dir), 1};
    if (!program.screen->waitForText(kNamePrompt, kScreenTimeoutMs) ||
        !bash.screen->waitForText("x", kScreenTimeoutMs)) {
        report.fault("no prompt for the key latency");
        return;
    }
    std::vector<std::vector<double>> typed;
    try {
        typed = shuffledRounds(kTypedKeys,
                               {[&] { return program.typeOne(); }, [&] { return bash.typeOne(); },
                                [&] { return kernel.typeOne(); }});
    } catch (const std::exception&) {
        report.fault("a typed letter did not show");
        return;
    }
    const std::string statistic = pairedStatistic(kTypedKeys);
    report.add({"key -> echo latency, line editor", formatUs(median(typed[0])),
                formatUs(median(typed[1])), pairedRatioText(typed[0], typed[1]),
                "target <= 1.0x; anchor: bash read -e", statistic});
    report.add({"key -> echo latency, line editor", formatUs(median(typed[0])),
                formatUs(median(typed[2])), pairedRatioText(typed[0], typed[2]),
                "target <= 1.4x; anchor: the kernel's own echo (cooked terminal)", statistic});

    if (!haveValgrind()) {
        report.add(
            {"user-space instructions per typed key", "-", "-", "", "valgrind not installed"});
        return;
    }
    const double programInstructions =
        instructionsPerKey({installed(MENTRY_BINARY)}, kNamePrompt, kNameAnswerColumn, false);
    const double bashInstructions = instructionsPerKey(kBashReadLine, "x", 2, true);
    if (programInstructions < 0 || bashInstructions < 0) {
        report.fault("callgrind gave no count of the typed keys");
        return;
    }
    report.add({"user-space instructions per typed key", formatFixed(programInstructions, 0),
                formatFixed(bashInstructions, 0), ratioText(programInstructions, bashInstructions),
                "target <= 0.8x; anchor: bash read -e",
                "callgrind: (run with 24 letters - run with 4) / 20"});
}

}  // namespace mentry::bench
