#pragma once
// One soak dialogue: the program on a pseudo-terminal fed a random key script, then a tail of
// answers that are valid for every question, and the checks that hold however the keys fell.
#include <string>

#include "program/SoakScript.h"

namespace mentry::test {

struct SoakOutcome {
    bool passed = false;
    bool brokeOff = false;  // ended through "*Break*"
    std::string failure;    // what went wrong, with the screen; empty when passed
    std::string dataFile;   // MONSTERS.DAT at the end
};

// Safe to call from several threads at once; each dialogue runs in a directory of its own.
SoakOutcome runSoakDialogue(const SoakScript& script);

}  // namespace mentry::test
