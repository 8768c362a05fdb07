#pragma once
// Each figure of `make bench` measures one thing of the whole program and adds its rows.
#include "bench/BenchTable.h"

namespace mentry::bench {

void measureStartup(BenchReport& report);         // spawn to the first prompt on a terminal
void measureRedirectedRuns(BenchReport& report);  // a whole redirected run, and its peak memory
void measureIdleCpu(BenchReport& report);         // CPU and wake-ups while a key is awaited
void measureKeyLatency(BenchReport& report);      // key to its effect on the screen
void measureOutputBytes(BenchReport& report);     // bytes written to the terminal
void measureLargeFile(BenchReport& report);       // appending to a 1 GiB data file

}  // namespace mentry::bench
