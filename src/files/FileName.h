#pragma once
// The name rules of the file channels: the canonical full name (drive, ":", "\", 8.3 components)
// that a typed name stands for, and the device names that are not files at all.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mentry::files {

// The longest current directory ("\A\B\C") that the name rules are shown: a deeper one is shown
// from a root of its own.
inline constexpr std::size_t kMaxShownDirectory = 64;

struct CanonicalName {
    char drive = 'C';
    std::vector<std::string> components;  // directories from the root, the file name last
    std::string text;                     // e.g. C:\GAME\MONSTERS.DAT, separators all "\"
    // A name found without the current directory: `components` and `text` hold only what is
    // below it (e.g. MONSTERS.DAT); canonicalUnder gives the full name.
    bool belowCurrentDirectory = false;
};

// The current directory of a drive as components from its root; nothing when it cannot be read.
using CurrentDirectoryOf = std::function<std::optional<std::vector<std::string>>(char drive)>;

// Raises BadFileName when the name breaks a rule, DeviceUnavailable when it needs the current
// directory of a drive that has none. The current directory is asked for only when the name is
// relative.
CanonicalName canonicalFileName(std::string_view name, char currentDrive,
                                const CurrentDirectoryOf& currentDirectory);

// The same name for a relative name of the current drive that never climbs above the current
// directory and fits the length limit below any current directory the rules can be shown, found
// without asking for that directory (see `belowCurrentDirectory`); nothing for another name.
// Raises BadFileName for a name that breaks a rule.
std::optional<CanonicalName> canonicalBelowCurrentDirectory(std::string_view name,
                                                            char currentDrive);

// The full canonical name of one found below `currentDirectory`; any other name as it is.
CanonicalName canonicalUnder(CanonicalName name, const std::vector<std::string>& currentDirectory);

// KYBD: SCRN: CONS: COM1: COM2: LPT1: LPT2: LPT3: PIPE: in any letter case, with anything after.
bool isDeviceName(std::string_view name);

// How a host directory entry looks under the name rules: upper case, forbidden bytes as "_",
// leading dots dropped, one dot at most, 8.3. Always a valid component.
std::string shortFormOfHostName(std::string_view hostName);

}  // namespace mentry::files
