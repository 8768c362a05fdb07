#pragma once
// Microsecond timing and the summaries the bench reports: medians and maxima of samples.
#include <string>
#include <vector>

namespace mentry::bench {

// Microseconds on a monotonic clock.
long long nowUs();

double median(std::vector<double> samples);
double maximum(const std::vector<double>& samples);

// "12.3 ms", "850 us": a duration given in microseconds, readable at a glance.
std::string formatUs(double us);
std::string formatFixed(double value, int decimals);

}  // namespace mentry::bench
