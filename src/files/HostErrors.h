#pragma once
// How the host's failure reports (errno values) are sorted into the channel errors.
#include "runtime/ErrorCodes.h"

namespace mentry::files {

// A failed open (after the retry for writing only).
runtime::ErrorCode errorForFailedOpen(int hostError);
// A failed read, write, synchronisation or close of an open file.
runtime::ErrorCode errorForFailedTransfer(int hostError);

}  // namespace mentry::files
