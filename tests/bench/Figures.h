#pragma once
// Each figure of `make bench` measures one thing of the whole program and adds its rows.
#include "bench/BenchTable.h"

namespace mentry::bench {

void measureStartup(BenchReport& report);         // fork to the first prompt on a terminal
void measureRedirectedRuns(BenchReport& report);  // a whole redirected run, and its peak memory
void measureSystemCalls(BenchReport& report);     // system calls of a whole redirected run
void measureIdleCpu(BenchReport& report);         // CPU and wake-ups while a key is awaited
void measureWakeUps(BenchReport& report);         // wake-ups while waiting, against shells
void measureBackspaceBytes(BenchReport& report);  // bytes for Backspace at the end of an answer
void measureKeyLatency(BenchReport& report);      // key to its effect on the screen
void measureOutputBytes(BenchReport& report);     // bytes written to the terminal
void measureLargeFile(BenchReport& report);       // appending to a 1 GiB data file
void measureListing(BenchReport& report);         // --list on large files, against column and awk
void measureListingFloor(BenchReport& report);    // --list against a static C two-pass table
void measureExport(BenchReport& report);          // --export against the same table
void measureRemoval(BenchReport& report);         // --remove of one row, against its durable steps
void measureEdit(BenchReport& report);            // --edit's write, against the same steps
void measureImport(BenchReport& report);          // --import of one row, against a durable append
void measureCompletion(BenchReport& report);      // one Tab after --remove, against sed|iconv|awk

}  // namespace mentry::bench
