#include "files/HostErrors.h"

#include <cerrno>

namespace mentry::files {
namespace {

// The medium and device reports that mean the same whether a file is opened or written.
runtime::ErrorCode errorOfMedium(int hostError) {
    switch (hostError) {
        case EROFS:
            return runtime::errc::PermissionDenied;  // write-protected medium
        case ENOMEDIUM:
            return runtime::errc::DiskNotReady;
        case EMEDIUMTYPE:
            return runtime::errc::DiskMediaError;
        case ENXIO:
        case ENODEV:
            return runtime::errc::DeviceUnavailable;  // a unit that does not exist
        case EIO:
            return runtime::errc::DeviceIoError;
        default:
            return 0;
    }
}

}  // namespace

runtime::ErrorCode errorForFailedOpen(int hostError) {
    if (const runtime::ErrorCode medium = errorOfMedium(hostError)) return medium;
    switch (hostError) {
        case ENOENT:
        case ENOTDIR:
            return runtime::errc::PathNotFound;
        case ETXTBSY:
            return runtime::errc::PermissionDenied;  // the file is in use in a way that excludes
                                                     // writing
        case ENOSPC:
        case EDQUOT:
            return runtime::errc::DiskFull;  // no room for a new file: no free inode, or a quota
        default:
            return runtime::errc::PathFileAccessError;  // refused access, too many open files, the
                                                        // rest
    }
}

runtime::ErrorCode errorForFailedTransfer(int hostError) {
    if (const runtime::ErrorCode medium = errorOfMedium(hostError)) return medium;
    switch (hostError) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return runtime::errc::DiskFull;
        default:
            return runtime::errc::PathFileAccessError;
    }
}

}  // namespace mentry::files
