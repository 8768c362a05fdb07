// The whole numbers' short way to their text against the exact expansion, over a generated table:
// every small integer, the edges where the short way stops (10^7) and where singles stop being
// whole at every step (2^24), both signs, and the values just beside whole numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "numtext/NumberText.h"

namespace mentry::numtext {
namespace {

constexpr std::int64_t kEveryIntegerUpTo = 1 << 20;
constexpr std::int64_t kEdgeWindow = 3000;
constexpr std::int64_t kStride = 997;
constexpr std::int64_t kStrideUpTo = std::int64_t{1} << 25;

void addWithFloatNeighbours(std::vector<float>& values, float centre) {
    values.push_back(centre);
    values.push_back(std::nextafter(centre, 0.0f));
    values.push_back(std::nextafter(centre, INFINITY));
}

std::vector<float> tableOfValues() {
    std::vector<float> values{0.0f, -0.0f, 0.5f, 0.1f, 1e-7f, 9999999.5f, 1e7f, 1.5e7f};
    for (std::int64_t i = 0; i <= kEveryIntegerUpTo; ++i) {
        values.push_back(static_cast<float>(i));
        values.push_back(static_cast<float>(i) + 0.5f);
        values.push_back(static_cast<float>(i) / 10.0f);
    }
    for (const std::int64_t edge : {std::int64_t{100000}, std::int64_t{1000000},
                                    std::int64_t{10000000}, std::int64_t{1} << 24}) {
        for (std::int64_t i = edge - kEdgeWindow; i <= edge + kEdgeWindow; ++i)
            addWithFloatNeighbours(values, static_cast<float>(i));
    }
    for (std::int64_t i = kEveryIntegerUpTo; i <= kStrideUpTo; i += kStride)
        addWithFloatNeighbours(values, static_cast<float>(i));
    const std::size_t positives = values.size();
    for (std::size_t i = 0; i < positives; ++i)
        values.push_back(-values[i]);
    return values;
}

TEST(NumberToText, WholeNumbersGiveTheExactExpansionsText) {
    int failures = 0;
    for (const float value : tableOfValues()) {
        const std::string exact = exactNumberText(value);
        const std::string shown = numberToText(value);
        if (shown != exact && ++failures <= 20) {
            ADD_FAILURE() << std::hexfloat << value << ": got '" << shown << "', exactly '" << exact
                          << "'";
        }
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace mentry::numtext
