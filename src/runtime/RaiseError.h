#pragma once
// Raising an error: the failing operation throws, the statement in progress is abandoned, and the
// run-time (only the run-time) decides where control goes next.
#include <cstdint>
#include <source_location>

#include "runtime/ErrorCodes.h"

namespace mentry {

// The place of the failing call, shown by the standard report as two 16-bit words.
struct FailingPlace {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
};

// Deliberately not a std::exception: nothing but the run-time may take it.
struct RaisedError {
    ErrorCode code;
    FailingPlace place;
};

FailingPlace placeOf(const std::source_location& where);

[[noreturn]] inline void raiseError(ErrorCode code,
                                    std::source_location where = std::source_location::current()) {
    throw RaisedError{code, placeOf(where)};
}

}  // namespace mentry

#include <new>
#include <optional>

namespace mentry {

// Prompted input converts typed numbers itself and shows their errors as part of its retry; this
// is the one place outside the run-time's own loop where a raised error is taken.
template <class Convert>
std::optional<ErrorCode> takeConversionError(Convert&& convert) {
    try {
        convert();
        return std::nullopt;
    } catch (const RaisedError& error) {
        return error.code;
    } catch (const std::bad_alloc&) {
        return errc::OutOfMemory;
    }
}

}  // namespace mentry
