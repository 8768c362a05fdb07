// The closest names of a failed --remove fold the case of every letter pair that code page 437
// has: a name typed with the other case of one letter names that monster first, ahead of one
// that is a letter away whatever the case.
#include <gtest/gtest.h>

#include "removal/RemovalRun.h"

namespace mentry::test {
namespace {

struct FoldCase {
    const char* typed;   // as the terminal passes it
    const char* inFile;  // the name's bytes in MONSTERS.DAT
    const char* shown;   // the name as the message shows it
};

TEST(ClosestNames, FoldTheCaseOfEachLetterPairOfTheCodePage) {
    const FoldCase cases[] = {
        {"KÄrme", "K\x84rme", "Kärme"}, {"KÖrme", "K\x94rme", "Körme"},
        {"KÅrme", "K\x86rme", "Kårme"}, {"KÉrme", "K\x82rme", "Kérme"},
        {"KÑrme", "K\xa4rme", "Kñrme"}, {"KÜrme", "K\x81rme", "Kürme"},
        {"KÆrme", "K\x91rme", "Kærme"}, {"KÇrme", "K\x87rme", "Kçrme"},
        {"Kärme", "K\x8erme", "KÄrme"}, {"Kærme", "K\x92rme", "KÆrme"},
    };
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(c.typed);
        TempDir dir;
        const std::string file = "Karme,karmeen,k,1,1,1,1,1,1,1,1\r\n" + std::string(c.inFile) +
                                 ",kirmeen,k,1,1,1,1,1,1,1,1\r\n";
        dir.writeFile("MONSTERS.DAT", file);
        const PipeResult run = runIn(dir, {"--remove", c.typed});
        EXPECT_EQ(run.exitCode, 1);
        const std::string named =
            "; the closest names are '" + std::string(c.shown) + "' on line 2";
        EXPECT_NE(run.err.find(named), std::string::npos) << run.err;
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), file);
    }
}

}  // namespace
}  // namespace mentry::test
