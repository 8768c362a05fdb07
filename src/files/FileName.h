#pragma once
// The name rules of the file channels: the canonical full name (drive, ":", "\", 8.3 components)
// that a typed name stands for, and the device names that are not files at all.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mentry {

struct CanonicalName {
    char drive = 'C';
    std::vector<std::string> components;  // directories from the root, the file name last
    std::string text;                     // e.g. C:\GAME\MONSTERS.DAT, separators all "\"
};

// The current directory of a drive as components from its root; nothing when it cannot be read.
using CurrentDirectoryOf = std::function<std::optional<std::vector<std::string>>(char drive)>;

// Raises BadFileName when the name breaks a rule, DeviceUnavailable when it needs the current
// directory of a drive that has none. The current directory is asked for only when the name is
// relative.
CanonicalName canonicalFileName(std::string_view name, char currentDrive,
                                const CurrentDirectoryOf& currentDirectory);

// KYBD: SCRN: CONS: COM1: COM2: LPT1: LPT2: LPT3: PIPE: in any letter case, with anything after.
bool isDeviceName(std::string_view name);

// How a host directory entry looks under the name rules: upper case, forbidden bytes as "_",
// leading dots dropped, one dot at most, 8.3. Always a valid component.
std::string shortFormOfHostName(std::string_view hostName);

}  // namespace mentry
