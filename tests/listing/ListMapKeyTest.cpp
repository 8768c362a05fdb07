// The map character is the raw key, so it may be the field separator itself: the comma key, or
// Alt+Z, written as a NUL and read back as the comma after it. --list reads such a line as one
// monster of eleven fields.
#include <gtest/gtest.h>

#include "support/PipeRun.h"
#include "support/TempDir.h"

namespace mentry::test {
namespace {

TEST(ListMapKey, ACommaOrAltZAsTheMapCharacterIsOneField) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", std::string("Peikko,peikkoon,,,2,1,1,1,1,1,1,1\r\n"
                                              "Hiisi,hiiteen,\0,,3,1,1,1,1,1,1,1\r\n",
                                              69));
    const PipeResult run = runWithPipes({MENTRY_BINARY, "--list"}, "", dir.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "Line  Name    Inflected  Map    Col HPmax HPmin ARmax ARmin DMmax DMmin Acc\n"
              "   1  Peikko  peikkoon   ,        2     1     1     1     1     1     1   1\n"
              "   2  Hiisi   hiiteen    Alt+Z    3     1     1     1     1     1     1   1\n");
}

}  // namespace
}  // namespace mentry::test
