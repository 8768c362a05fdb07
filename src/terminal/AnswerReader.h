#pragma once
// Redirected answers read in the locale's character set, as typed ones are: the console's reader
// of redirected characters, made from the character set's own reading of answers.
#include <string>

#include "console/RedirectedInput.h"

namespace mentry::terminal {

// The reader for answers in the character set named by a locale's codeset.
console::CharacterReader answerReader(const std::string& codeset);

}  // namespace mentry::terminal
