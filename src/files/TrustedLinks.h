#pragma once
// The symbolic links that a program that writes may follow, by the kernel's own rule for links
// in directories that everyone may write to and that keep their files to their owners (/tmp):
// there, another user could plant a link that points a run at a file of the user's own. The
// kernel applies the rule (where it is switched on) to the links it follows itself; a program
// that reads a link and goes where it points has to apply it on its own.
#include <string>
#include <variant>

namespace mentry::files {

// Where a name leads once its links are followed: the directory that holds the file and the
// file's name in it.
struct LinkedEntry {
    std::string directory;  // "." for the current one
    std::string entry;
};

// Why a name's link is not followed, in words.
struct UntrustedLink {
    std::string reason;
};

// `name`'s links followed one by one, each checked by the rule. A name that is no link is its
// own entry in the current directory; one that names nothing is also returned as it is.
std::variant<LinkedEntry, UntrustedLink> followTrustedLinks(const std::string& name);

}  // namespace mentry::files
