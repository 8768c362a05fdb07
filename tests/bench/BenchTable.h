#pragma once
// The one table `make bench` prints, and the faults that make it exit non-zero. A fault is the
// program misbehaving (a prompt that never comes, a wrong exit code, a damaged file), never a slow
// figure: times are reported, not judged.
#include <string>
#include <vector>

namespace mentry::bench {

struct BenchRow {
    std::string figure;
    std::string program;      // the monster-entry figure
    std::string baseline;     // the same figure of the reference process, or empty
    std::string ratio;        // program against baseline, or empty
    std::string target;       // what the figure should be, or a note
    std::string statistic{};  // how the figures and the ratio were made of the samples
};

class BenchReport {
  public:
    void add(BenchRow row) { rows_.push_back(std::move(row)); }
    void fault(std::string what) { faults_.push_back(std::move(what)); }
    bool faulty() const { return !faults_.empty(); }
    void print() const;

  private:
    std::vector<BenchRow> rows_;
    std::vector<std::string> faults_;
};

// "3.2x" for program / baseline; empty when the baseline is zero.
std::string ratioText(double program, double baseline);

}  // namespace mentry::bench
