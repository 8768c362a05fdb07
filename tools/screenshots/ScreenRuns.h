#pragma once
// The runs whose screens are pictured: a whole dialogue answered screen by screen, and a data
// file that may not be written.
#include <functional>
#include <string>

#include "ScreenPicture.h"

namespace mentry::shots {

// Receives each picture with the file name stem it is saved under.
using Album = std::function<void(const std::string& stem, const ScreenPicture& picture)>;

// Peikko through all seven screens and the closing screen, with the colour asked three times.
void pictureExampleRun(const std::string& program, const Album& album);

// A read-only MONSTERS.DAT: the report before any question.
void pictureReadOnlyFile(const std::string& program, const Album& album);

// `monster-entry --list` on a file of several monsters, one of them mistyped by hand.
void pictureList(const std::string& program, const Album& album);

}  // namespace mentry::shots
