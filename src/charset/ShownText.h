#pragma once
// Text that the user gave (an option's value, a typed name) as a message echoes it: a terminal
// takes a control character as a command (ESC ] 2 ; ... BEL retitles the window), so none goes
// out as it is. A control byte shows as its code page 437 glyph, as --list shows the file's own
// (ESC as ←), or as \xHH where the locale's character set lacks the glyph; a C1 control character
// and a byte that forms no character in the locale's character set show as \xHH.
#include <string>
#include <string_view>

namespace mentry::charset {

std::string shownText(std::string_view text, const std::string& codeset);

}  // namespace mentry::charset
