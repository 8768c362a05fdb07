#include "bench/BenchStats.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace mentry::bench {

long long nowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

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

std::string formatFixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string formatUs(double us) {
    if (us >= 1000) return formatFixed(us / 1000, us >= 100000 ? 0 : 2) + " ms";
    return formatFixed(us, 0) + " us";
}

}  // namespace mentry::bench
