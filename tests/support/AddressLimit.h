#pragma once
// Runs of the program under an address-space limit (prlimit --as), and the least limit under
// which it starts at all: below it the kernel or the C library's start cannot set the process up.
#include <string>
#include <vector>

#include "support/PipeRun.h"

namespace mentry::test {

inline std::vector<std::string> limited(long bytes, std::vector<std::string> argv) {
    argv.insert(argv.begin(), {"prlimit", "--as=" + std::to_string(bytes)});
    return argv;
}

// The least limit, in steps of 16 KiB, under which the program starts at all; 0 if none to 8 MiB.
inline long firstLimitThatStarts() {
    for (long bytes = 1L << 20; bytes <= 8L << 20; bytes += 16 << 10) {
        if (runWithPipes(limited(bytes, {MENTRY_BINARY, "--version"}), "").exitCode == 0)
            return bytes;
    }
    return 0;
}

}  // namespace mentry::test
