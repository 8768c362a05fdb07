#pragma once
// The dialogue's prompts as a UTF-8 terminal shows them (code page 437 letters converted), without
// their trailing blank: what tests, the bench and the screenshots wait for on the screen.
#include <string>

namespace mentry::test {

inline const std::string kNamePromptUtf8 = "Hirvi\xC3\xB6n nimi:";
inline const std::string kInflectedPromptUtf8 = "Taivutus (esim. 'Osut \xC3\xB6rkkiin.'):";
inline const std::string kGlyphPromptUtf8 = "Hirvi\xC3\xB6n merkki:";
inline const std::string kColourPromptUtf8 = "V\xC3\xA4ri:";
inline const std::string kAccuracyPromptUtf8 = "Osumatarkkuus (1-10):";

}  // namespace mentry::test
