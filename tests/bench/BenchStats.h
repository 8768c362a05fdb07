#pragma once
// Microsecond timing and the summaries the bench reports: medians and maxima of samples, and
// rounds that run every contestant once in a new order, so that a busy spell of the machine
// weighs on all alike and each round gives one ratio.
#include <functional>
#include <string>
#include <vector>

namespace mentry::bench {

// Microseconds on a monotonic clock.
long long nowUs();

double median(std::vector<double> samples);
double maximum(const std::vector<double>& samples);

// Each round runs every contestant once, in an order shuffled afresh; gives each one's samples,
// the i-th of each from the same round. A contestant gives a negative sample when it failed:
// that throws.
std::vector<std::vector<double>> shuffledRounds(int rounds,
                                                const std::vector<std::function<double()>>& runs);
// The median of the per-round ratios program[i] / anchor[i].
double pairedRatio(const std::vector<double>& program, const std::vector<double>& anchor);
// "1.02x"
std::string pairedRatioText(const std::vector<double>& program, const std::vector<double>& anchor);
// "medians; ratio: median of 101 per-round ratios, order shuffled"
std::string pairedStatistic(int rounds);

// "12.3 ms", "850 us": a duration given in microseconds, readable at a glance.
std::string formatUs(double us);
std::string formatFixed(double value, int decimals);
// "1.4 MiB": a size given in KiB.
std::string formatKiB(double kiB);

}  // namespace mentry::bench
