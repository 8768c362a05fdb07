#pragma once
// Where canonical names live on the host. Drive C: is the only drive; its current directory is
// the process's current directory, each component shown in its 8.3 form, and only as many of the
// deepest components as fit in 64 bytes (a deeper host directory starts at a shown root), so a
// short name in the current directory always fits the 129-byte limit.
//
// A canonical name is found from the current directory, and the host path is relative to it: the
// directories it shares with the shown current directory are the host's own, each further component
// is the entry of that directory whose name equals it ignoring letter case (for a directory also an
// entry whose 8.3 form equals it), and a file that matches no entry gets the canonical name itself
// when it is created.
#include <optional>
#include <string>
#include <vector>

#include "files/FileName.h"
#include "posix/FileDescriptor.h"

namespace mentry::files {

// The entry of `directory` (the current directory when empty) that `component` names: itself when
// it is there, otherwise the first in byte order that equals it ignoring letter case (and, when
// `acceptShortForm`, one whose 8.3 form equals it); the component itself when none does.
std::string matchingHostEntry(const std::string& directory, const std::string& component,
                              bool acceptShortForm = false);

// Where a canonical name's file is looked for: the host directory (relative to the current
// directory, empty for the current directory itself) and the name's last component, not yet
// matched against that directory's entries.
struct HostLocation {
    std::string directory;
    std::string component;
    std::string pathOf(const std::string& entry) const;
};

// A file opened by the name rule, or the host's report of why it could not be.
struct OpenedHostFile {
    posix::FileDescriptor descriptor;
    int hostError = 0;
    std::string path;      // the entry opened, relative to the current directory
    bool created = false;  // made by this open, so that its directory entry is new too
    // The directory read before the file was made in it, kept to put the new entry on the disk;
    // open only for a file made by this open, and not even then when it could not be read.
    posix::FileDescriptor directory;
};

// Opens the entry that `location` names by the rule of matchingHostEntry, creating the component
// itself when no entry matches. `access` is O_RDWR or O_WRONLY. The exact name is tried first and
// the directory read only when it is missing, so a large directory costs nothing when the file
// is there.
OpenedHostFile openNamedEntry(const HostLocation& location, int access);

class HostDirectory {
  public:
    static constexpr char kDrive = 'C';

    // The shown current directory of the drive; nothing for another drive or when the host's
    // current directory cannot be read. A current directory too long for the host to name is
    // shown as the root.
    std::optional<std::vector<std::string>> currentDirectory(char drive) const;

    // Where on the host the name's file is looked for. Raises DeviceUnavailable for another drive
    // or an unreadable current directory; a name found below the current directory is looked for
    // there without reading what it is.
    HostLocation location(const CanonicalName& name) const;

  private:
    static HostLocation locationBelow(std::string path, const std::vector<std::string>& components);

    // The host's current directory is read once per object.
    const std::optional<std::vector<std::string>>& shown() const;

    mutable bool read_ = false;
    mutable std::optional<std::vector<std::string>> shown_;
};

}  // namespace mentry::files
