#pragma once
// Memory held from the start of the run and given up at the first allocation that fails: the
// exception that carries the failure, and the report and the orderly end that follow it, still
// find room. Without it a failed allocation could not even raise its exception, and the run would
// abort with the terminal raw.
#include <string_view>

#include "runtime/ExitStatus.h"

namespace mentry::runtime {

class MemoryReserve {
  public:
    // Takes the reserve and hands the allocator the handler that gives it up. False when even the
    // reserve cannot be had: nothing that the run needs could be then.
    static bool hold();

    // The end of a run that had no memory to start with, by fixed bytes alone: the start-up
    // report "Out of memory" on standard output (and on a standard error that is no terminal,
    // as every failed run says it); the status of a failed run.
    static ExitStatus endWithoutMemory();
    // The same for an action whose standard output is its result (the rows of --remove): the
    // report goes to standard error alone, so that no reader of the rows takes it for one.
    static ExitStatus endActionWithoutMemory();
};

}  // namespace mentry::runtime
