/*
 * Runs contestants in interleaved rounds and reduces their samples to medians, ratios and
 * printable text. shuffledRounds files samples by contestant in round order, whatever order the
 * shuffle ran them in. pairedRatio depends on that: it divides samples at the same index, so both
 * come from the same round.
 */
#include "bench/BenchStats.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <random>
#include <stdexcept>

namespace mentry::bench {

long long nowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Sorts its own copy, so the caller's samples keep their round order; {4, 1, 3, 2} gives (2 + 3) /
// 2 = 2.5.
double median(std::vector<double> samples) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const std::size_t middle = samples.size() / 2;
    if (samples.size() % 2 == 1) return samples[middle];
    return (samples[middle - 1] + samples[middle]) / 2;
}

double maximum(const std::vector<double>& samples) {
    return samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
}

std::vector<std::vector<double>> shuffledRounds(int rounds,
                                                const std::vector<std::function<double()>>& runs) {
    std::vector<std::vector<double>> samples(runs.size());
    std::vector<std::size_t> order(runs.size());
    std::iota(order.begin(), order.end(), 0);
    std::mt19937 random(std::random_device{}());
    for (int round = 0; round < rounds; ++round) {
        std::shuffle(order.begin(), order.end(), random);
        for (std::size_t which : order) {
            const double sample = runs[which]();
            // A negative sample means failure and ends the whole run; the samples gathered so far
            // go with the exception.
            if (sample < 0)
                throw std::runtime_error("a contestant failed in round " +
                                         std::to_string(round + 1));
            samples[which].push_back(sample);
        }
    }
    return samples;
}

double pairedRatio(const std::vector<double>& program, const std::vector<double>& anchor) {
    std::vector<double> ratios;
    // Samples beyond the shorter list are ignored, and an anchor of zero drops its pair; with no
    // pair left the ratio is 0.
    for (std::size_t i = 0; i < std::min(program.size(), anchor.size()); ++i)
        if (anchor[i] > 0) ratios.push_back(program[i] / anchor[i]);
    return median(ratios);
}

std::string pairedRatioText(const std::vector<double>& program, const std::vector<double>& anchor) {
    return formatFixed(pairedRatio(program, anchor), 2) + "x";
}

std::string pairedStatistic(int rounds) {
    return "medians; ratio: median of " + std::to_string(rounds) +
           " per-round ratios, order shuffled";
}

std::string formatFixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string formatUs(double us) {
    // 1500 gives "1.50 ms" and 250000 gives "250 ms"; 999.6 stays below the switch and rounds to
    // "1000 us".
    if (us >= 1000) return formatFixed(us / 1000, us >= 100000 ? 0 : 2) + " ms";
    return formatFixed(us, 0) + " us";
}

std::string formatKiB(double kiB) {
    return formatFixed(kiB / 1024, 1) + " MiB";
}

}  // namespace mentry::bench
