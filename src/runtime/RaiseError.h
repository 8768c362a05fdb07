#pragma once
// Raising an error: the failing operation throws, the statement in progress is abandoned, and the
// run-time (only the run-time) decides where control goes next.
#include <cstdint>

#include "runtime/ErrorCodes.h"

namespace mentry::runtime {

// The place of the failing call, shown by the standard report as two 16-bit words.
struct FailingPlace {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
};

// Deliberately not a std::exception: nothing but the run-time may take it.
struct RaisedError {
    ErrorCode code;
    FailingPlace place;
    int hostError = 0;  // the host's report behind a failed file operation (an errno value)
    // Words for the caller of the program in place of the host's own for `hostError`; static.
    const char* reason = nullptr;
};

FailingPlace placeOf(const char* fileName, unsigned line);

// The calling place comes from the call-site builtins rather than std::source_location, which
// not every compiler and standard library pairing we build with provides.
[[noreturn]] inline void raiseError(ErrorCode code, const char* fileName = __builtin_FILE(),
                                    unsigned line = __builtin_LINE()) {
    throw RaisedError{code, placeOf(fileName, line)};
}

// The same, for a failure the host reported: its reason is kept for the caller of the program.
[[noreturn]] inline void raiseHostError(ErrorCode code, int hostError, const char* reason = nullptr,
                                        const char* fileName = __builtin_FILE(),
                                        unsigned line = __builtin_LINE()) {
    throw RaisedError{code, placeOf(fileName, line), hostError, reason};
}

}  // namespace mentry::runtime
