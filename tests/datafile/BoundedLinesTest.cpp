/*
 * Checks how a file is cut into lines while no more than a fixed piece of each line is held. A
 * source over a string in memory feeds the reader, and the helper records what arrives for each
 * line, with the bytes that went to the gatherer before it. The tests then compare places, numbers
 * and held sizes for long, unfinished and later-started lines.
 */
#include "datafile/BoundedLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace mentry::datafile {
namespace {

// What the reader gave of one line: its place, its held bytes and, for a line that fills the
// piece, every byte that went to the gatherer before it.
struct SeenLine {
    std::size_t number;
    LineSpan range;
    std::size_t held;
    bool ended;
    std::string gathered;
};

std::vector<SeenLine> linesOf(const std::string& file, LinePlace from = {}) {
    const LineSource source{[&file](std::size_t offset, char* into, std::size_t count) {
                                // The inner min keeps an offset beyond the end from wrapping the
                                // unsigned subtraction: such a read takes 0 bytes.
                                const std::size_t taken =
                                    std::min(count, file.size() - std::min(offset, file.size()));
                                std::memcpy(into, file.data() + offset, taken);
                                return static_cast<long>(taken);
                            },
                            file.size(), from};
    std::vector<SeenLine> seen;
    std::string gathered;
    const LongLineBytesUse gather = [&gathered](std::string_view bytes) { gathered += bytes; };
    EXPECT_TRUE(forEachLineBytes(
        source,
        [&](std::size_t number, const LineBytes& bytes) {
            // The gathered bytes are stored with their line and then cleared, so each line shows
            // only its own.
            seen.push_back({number, bytes.range, bytes.held.size(), bytes.ended, gathered});
            gathered.clear();
        },
        &gather));
    return seen;
}

TEST(BoundedLines, ALineThatFillsThePieceGoesWholeToTheGathererBeforeItIsGiven) {
    const std::string longLine(kLineHeld + 100000, 'L');
    const std::string file = "a\r\n" + longLine + "\r\nb\r\n";
    const auto seen = linesOf(file);
    ASSERT_EQ(seen.size(), 3U);
    EXPECT_EQ(seen[0].gathered, "");
    EXPECT_EQ(seen[1].number, 2U);
    EXPECT_EQ(seen[1].range.begin, 3U);
    // The range counts the CR and the LF, hence the 2, even though the line feed is not among the
    // gathered bytes.
    EXPECT_EQ(seen[1].range.end, 3 + longLine.size() + 2);
    EXPECT_EQ(seen[1].held, kLineHeld);
    EXPECT_TRUE(seen[1].ended);
    EXPECT_EQ(seen[1].gathered, longLine + "\r");
    EXPECT_EQ(seen[2].gathered, "");
    EXPECT_EQ(seen[2].range.begin, file.size() - 3);
}

// The removal and the listing read such a line alike: held to the piece, gathered, unfinished.
TEST(BoundedLines, ALastLineOfExactlyThePieceWithoutItsLineFeedIsGathered) {
    const std::string file = std::string(kLineHeld, 'x');
    const auto seen = linesOf(file);
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen[0].held, kLineHeld);
    EXPECT_FALSE(seen[0].ended);
    EXPECT_EQ(seen[0].range.end, file.size());
    EXPECT_EQ(seen[0].gathered, file);
}

TEST(BoundedLines, ReadingFromALinesPlaceNumbersOnFromIt) {
    const std::string file = "a\r\nbb\r\nccc";
    // Offset 3 and line number 2: the first line, "a\r\n", takes bytes 0 to 2.
    const auto seen = linesOf(file, {3, 2});
    ASSERT_EQ(seen.size(), 2U);
    EXPECT_EQ(seen[0].number, 2U);
    EXPECT_EQ(seen[0].range.begin, 3U);
    EXPECT_EQ(seen[0].held, 3U);  // "bb\r"
    EXPECT_EQ(seen[1].number, 3U);
    EXPECT_FALSE(seen[1].ended);
    EXPECT_EQ(seen[1].held, 3U);
}

}  // namespace
}  // namespace mentry::datafile
