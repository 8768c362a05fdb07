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

namespace mentry {

// The entry of `directory` (the current directory when empty) that `component` names: itself when
// it is there, otherwise the first in byte order that equals it ignoring letter case (and, when
// `acceptShortForm`, one whose 8.3 form equals it); the component itself when none does.
std::string matchingHostEntry(const std::string& directory, const std::string& component,
                              bool acceptShortForm = false);

class HostDirectory {
  public:
    static constexpr char kDrive = 'C';

    // The shown current directory of the drive; nothing for another drive or when the host's
    // current directory cannot be read. A current directory too long for the host to name is
    // shown as the root.
    std::optional<std::vector<std::string>> currentDirectory(char drive) const;

    // The host path the name stands for, relative to the current directory. Raises
    // DeviceUnavailable for another drive or an unreadable current directory.
    std::string hostPath(const CanonicalName& name) const;

  private:
    // The host's current directory is read once per object.
    const std::optional<std::vector<std::string>>& shown() const;

    mutable bool read_ = false;
    mutable std::optional<std::vector<std::string>> shown_;
};

}  // namespace mentry
