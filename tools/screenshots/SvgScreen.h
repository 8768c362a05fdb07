#pragma once
// A screen picture as a self-contained SVG image: a monospace text grid with each cell's
// background and foreground colour, blinking text and cursor animated, the cursor where it shows.
#include <string>

#include "ScreenPicture.h"

namespace mentry::shots {

std::string toSvg(const ScreenPicture& picture);

}  // namespace mentry::shots
