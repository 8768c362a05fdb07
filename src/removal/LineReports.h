#pragma once
// The one line that a command takes out of MONSTERS.DAT (--remove) or puts a new one in place of
// (--edit), chosen by name or number in the file as read under the lock, and what is said on
// standard error when the request chooses no single line: the closest names, the lines that share
// the name, the number of lines there are.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/DataFileReplacement.h"
#include "datafile/MonsterLines.h"
#include "removal/LineChoice.h"
#include "removal/LineRequest.h"
#include "runtime/Translation.h"

namespace mentry::removal {

// How a command speaks of what it did not do, and of the option that takes a line by number.
struct LineCommandWords {
    std::string_view nothingDone;  // "nothing was removed"
    std::string_view byNumber;     // "remove one of them with --remove-line LINE"
};

// Both in English, and translated where they are said.
inline constexpr LineCommandWords kRemovalWords{
    runtime::N_("nothing was removed"), runtime::N_("remove one of them with --remove-line LINE")};

// The request's name in code page 437, as its lines hold it (empty for a request by number);
// nothing, said on standard error, for a name with a character that code page 437 lacks.
std::optional<std::string> requestedName(const LineRequest& request, const LineCommandWords& words);

// The line the request chooses in `file`, read under its lock; nothing, with the reason on
// standard error, when it chooses none or several (said with the lock given back) or the file
// cannot be read.
std::optional<KeptLine> chooseLine(datafile::DataFileReplacement& file, const LineRequest& request,
                                   const std::string& cp437Name, const LineCommandWords& words);

// A line's text without its line end, in the locale's character set, for "FILE:LINE: text".
std::string lineText(std::string_view file, const datafile::LineSpan& span);

std::string quoted(const std::string& text);

// What the replacement of the file of that name says the user should know, on standard error.
void reportWarnings(const std::string& fileName, const std::vector<std::string>& warnings);

// That a dry run changed nothing in the file of that name.
void reportDryRun(const std::string& fileName);

}  // namespace mentry::removal
