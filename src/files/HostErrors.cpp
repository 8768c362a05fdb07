#include "files/HostErrors.h"

#include <cerrno>

namespace mentry::files {
namespace {

// The medium and device reports that mean the same whether a file is opened or written.
ErrorCode errorOfMedium(int hostError) {
    switch (hostError) {
        case EROFS:
            return errc::PermissionDenied;  // write-protected medium
        case ENOMEDIUM:
            return errc::DiskNotReady;
        case EMEDIUMTYPE:
            return errc::DiskMediaError;
        case ENXIO:
        case ENODEV:
            return errc::DeviceUnavailable;  // a unit that does not exist
        case EIO:
            return errc::DeviceIoError;
        default:
            return 0;
    }
}

}  // namespace

ErrorCode errorForFailedOpen(int hostError) {
    if (const ErrorCode medium = errorOfMedium(hostError)) return medium;
    switch (hostError) {
        case ENOENT:
        case ENOTDIR:
            return errc::PathNotFound;
        case ETXTBSY:
            return errc::PermissionDenied;  // the file is in use in a way that excludes writing
        case ENOSPC:
        case EDQUOT:
            return errc::DiskFull;  // no room for a new file: no free inode, or a quota
        default:
            return errc::PathFileAccessError;  // refused access, too many open files, the rest
    }
}

ErrorCode errorForFailedTransfer(int hostError) {
    if (const ErrorCode medium = errorOfMedium(hostError)) return medium;
    switch (hostError) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return errc::DiskFull;
        default:
            return errc::PathFileAccessError;
    }
}

}  // namespace mentry::files
