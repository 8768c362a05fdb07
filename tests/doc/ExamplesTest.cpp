// The example files under doc/examples/, as the README uses them: the data file lists cleanly,
// and the answer file adds its monster to a copy of it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/PipeRun.h"
#include "support/TempDir.h"

namespace mentry::test {
namespace {

std::string readExample(const std::string& name) {
    std::ifstream file(std::string(MENTRY_EXAMPLES) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Code page 437 with CR LF, as the game reads it: "Örkki" is 0x99, no line ends in a bare LF.
TEST(Examples, TheDataFileIsCodePage437WithCrLf) {
    const std::string data = readExample("MONSTERS.DAT");
    ASSERT_FALSE(data.empty());
    EXPECT_NE(data.find("\n\x99rkki,\x94rkkiin,"), std::string::npos);
    EXPECT_TRUE(data.ends_with("\r\n"));
    for (std::size_t at = data.find('\n'); at != std::string::npos; at = data.find('\n', at + 1))
        EXPECT_EQ(data[at - 1], '\r') << "a bare line feed at " << at;
}

TEST(Examples, TheAnswerFileAddsItsMonsterToTheDataFile) {
    TempDir dir;
    const std::string data = readExample("MONSTERS.DAT");
    dir.writeFile("MONSTERS.DAT", data);
    const PipeResult listed = runWithPipes({MENTRY_BINARY, "--list"}, "", dir.path());
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.err, "");
    EXPECT_NE(listed.out.find("   2  Örkki       örkkiin          o      4"), std::string::npos)
        << listed.out;
    EXPECT_NE(listed.out.find("F1"), std::string::npos) << listed.out;

    // UTF-8 answers, stored in code page 437.
    const PipeResult added = runWithPipes({MENTRY_BINARY}, readExample("answers.txt"), dir.path());
    EXPECT_EQ(added.exitCode, 0) << added.err;
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"),
              data + "H\x84m\x84h\x84kki,h\x84m\x84h\x84kkiin,h,5,8,4,1,0,3,1,6\r\n");
}

}  // namespace
}  // namespace mentry::test
