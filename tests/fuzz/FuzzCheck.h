#pragma once
// A broken promise ends the run at once with a message, so libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

namespace mentry::fuzz {

[[noreturn]] inline void fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: broken: %s\n", file, line, what);
    std::abort();
}

}  // namespace mentry::fuzz

#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::mentry::fuzz::fail(#condition, __FILE__, __LINE__))
