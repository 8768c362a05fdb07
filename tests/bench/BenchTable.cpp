/*
 * Lays out the collected rows as a Markdown-style table on standard output, with the faults below
 * it. Printing takes two passes: the first finds the widest cell of each padded column, the second
 * prints the heading and rows to those widths.
 */
#include "bench/BenchTable.h"

#include <algorithm>
#include <cstdio>

#include "bench/BenchStats.h"

namespace mentry::bench {
namespace {

struct Widths {
    // The starting widths are no smaller than the headings, so the heading line stays aligned even
    // with no rows.
    std::size_t figure = 6, program = 13, baseline = 8, ratio = 5, statistic = 9;
};

Widths widthsOf(const std::vector<BenchRow>& rows) {
    Widths w;
    for (const BenchRow& row : rows) {
        w.figure = std::max(w.figure, row.figure.size());
        w.program = std::max(w.program, row.program.size());
        w.baseline = std::max(w.baseline, row.baseline.size());
        w.ratio = std::max(w.ratio, row.ratio.size());
        w.statistic = std::max(w.statistic, row.statistic.size());
    }
    return w;
}

void printLine(const Widths& w, const BenchRow& row) {
    // The target goes last and unpadded, so a long note widens no other row; the statistic is
    // printed before it, though BenchRow holds it after.
    std::printf("| %-*s | %*s | %*s | %*s | %-*s | %s |\n", static_cast<int>(w.figure),
                row.figure.c_str(), static_cast<int>(w.program), row.program.c_str(),
                static_cast<int>(w.baseline), row.baseline.c_str(), static_cast<int>(w.ratio),
                row.ratio.c_str(), static_cast<int>(w.statistic), row.statistic.c_str(),
                row.target.c_str());
}

}  // namespace

std::string ratioText(double program, double baseline) {
    // A negative baseline gives empty text too, and nothing is divided by zero.
    if (baseline <= 0) return "";
    const double ratio = program / baseline;
    // 300 / 200 gives "1.50x", 2468 / 200 gives "12.3x".
    return formatFixed(ratio, ratio < 10 ? 2 : 1) + "x";
}

void BenchReport::print() const {
    const Widths w = widthsOf(rows_);
    printLine(w, {"figure", "monster-entry", "anchor", "ratio", "target / note", "statistic"});
    // The 2 covers the blanks printLine puts around a cell: width 6 needs 8 dashes.
    std::printf("|%s|%s|%s|%s|%s|---|\n", std::string(w.figure + 2, '-').c_str(),
                std::string(w.program + 2, '-').c_str(), std::string(w.baseline + 2, '-').c_str(),
                std::string(w.ratio + 2, '-').c_str(), std::string(w.statistic + 2, '-').c_str());
    for (const BenchRow& row : rows_)
        printLine(w, row);
    for (const std::string& fault : faults_)
        std::printf("FAULT: %s\n", fault.c_str());
    std::fflush(stdout);
}

}  // namespace mentry::bench
