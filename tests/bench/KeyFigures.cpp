// Time from sending a key to its effect on the screen: in the map-key loop (the screen leaves the
// map-key prompt) and in the line editor (the typed letter shows in its cell).
#include <string>
#include <vector>

#include "bench/BenchStats.h"
#include "bench/Figures.h"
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

// Letters typed one by one into the name answer, each after the screen has gone quiet.
std::vector<double> lineEditorLatenciesUs() {
    test::TempDir dir;
    auto screen = startOnTerminal(dir);
    std::vector<double> samples;
    if (!screen->waitForText(kNamePrompt, kScreenTimeoutMs)) return samples;
    for (int i = 0; i < kTypedKeys; ++i) {
        screen->waitQuiet(20, kScreenTimeoutMs);
        const std::string letter(1, static_cast<char>('a' + i % 26));
        const long long start = nowUs();
        screen->send(letter);
        const bool shown =
            screen->waitFor([&] { return screen->cell(1, kNameAnswerColumn + i).text == letter; },
                            kScreenTimeoutMs);
        if (!shown) return {};
        samples.push_back(static_cast<double>(nowUs() - start));
    }
    return samples;
}

std::string medianMax(const std::vector<double>& samples) {
    return formatUs(median(samples)) + " / " + formatUs(maximum(samples));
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
    report.add({"key latency, map-key loop (median / max of " + std::to_string(kMapKeyRuns) + ")",
                medianMax(mapKey), "", "", "target < 5 ms (informational)"});
    const std::vector<double> typed = lineEditorLatenciesUs();
    if (typed.empty()) {
        report.fault("a typed letter did not show in the name answer");
        return;
    }
    report.add({"key latency, line editor (median / max of " + std::to_string(kTypedKeys) + ")",
                medianMax(typed), "", "", "target < 5 ms (informational)"});
}

}  // namespace mentry::bench
