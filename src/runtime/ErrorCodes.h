#pragma once
// The 16-bit error codes of the run-time. An ordinary error has a high byte of 0 and can reach the
// program's handler; codes with a non-zero high byte are internal errors, texts and start-up
// errors.
#include <cstdint>

namespace mentry::runtime {

using ErrorCode = std::uint16_t;

namespace errc {
inline constexpr ErrorCode IllegalFunctionCall = 5;
inline constexpr ErrorCode Overflow = 6;
inline constexpr ErrorCode OutOfMemory = 7;
inline constexpr ErrorCode DivisionByZero = 11;
inline constexpr ErrorCode TypeMismatch = 13;
inline constexpr ErrorCode OutOfStringSpace = 14;
inline constexpr ErrorCode DeviceFault = 25;
inline constexpr ErrorCode BadFileNameOrNumber = 52;
inline constexpr ErrorCode BadFileMode = 54;
inline constexpr ErrorCode FileAlreadyOpen = 55;
inline constexpr ErrorCode DeviceIoError = 57;
inline constexpr ErrorCode DiskFull = 61;
inline constexpr ErrorCode InputPastEndOfFile = 62;
inline constexpr ErrorCode BadFileName = 64;
inline constexpr ErrorCode DeviceUnavailable = 68;
inline constexpr ErrorCode PermissionDenied = 70;
inline constexpr ErrorCode DiskNotReady = 71;
inline constexpr ErrorCode DiskMediaError = 72;
inline constexpr ErrorCode PathFileAccessError = 75;
inline constexpr ErrorCode PathNotFound = 76;
inline constexpr ErrorCode UnprintableError = 255;

// Internal codes: texts the run-time prints and the break end's code.
inline constexpr ErrorCode RedoFromStart = 0x8000;
inline constexpr ErrorCode HitAnyKey = 0x8007;
inline constexpr ErrorCode Break = 0x800D;
inline constexpr ErrorCode StringSpaceCorrupt = 0x9000;
inline constexpr ErrorCode OutOfStackSpace = 0x9007;
// Start-up errors: reported with their message only.
inline constexpr ErrorCode RequiresDos210 = 0x9800;
inline constexpr ErrorCode RunTimeInitialization = 0x9801;
inline constexpr ErrorCode StartupOutOfMemory = 0x9802;
}  // namespace errc

inline constexpr bool isOrdinaryError(ErrorCode code) {
    return (code >> 8) == 0;
}
inline constexpr bool isStartupError(ErrorCode code) {
    return (code >> 8) == 0x98;
}

}  // namespace mentry::runtime
