#pragma once
// Code page 437 text written out in a locale's character set so that it reads back, as answers
// are read (AnswerCharset), as exactly the bytes it was: what a file for another program holds
// when that file is to come back.
#include <string>

#include "charset/GlyphTable.h"

namespace mentry::charset {

// Each byte as the bytes of its glyph in `codeset`, or the byte itself where the character set
// reads that back (ASCII; every byte in the C locale); size 0 for a byte that has neither form
// (in Latin-1, the box-drawing characters).
GlyphTable answerGlyphs(const std::string& codeset);

}  // namespace mentry::charset
