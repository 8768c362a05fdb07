#pragma once
// The program's voice on standard error: "monster-entry: SUBJECT: REASON", one line a call. The
// subject (a file's name, text the user gave) goes out as it is; the reason is the program's own
// words, and the one part of the line that a translation replaces, so a caller hands it over as
// one text of its own rather than glued to the subject or to the program's name.
#include <string_view>

namespace mentry::runtime {

// The program's name as its diagnostics and its texts for the user give it.
inline constexpr std::string_view kProgramName = "monster-entry";

// "monster-entry: REASON\n" on standard error, in one write when it fits a line's room. It takes
// no memory, so that a report of memory that ran out can use it.
void diagnose(std::string_view reason);
// "monster-entry: SUBJECT: REASON\n".
void diagnose(std::string_view subject, std::string_view reason);

}  // namespace mentry::runtime
