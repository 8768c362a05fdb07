// Runs with standard input and output on pipes, as scripts use the program.
#include <gtest/gtest.h>

#include "monster/MonsterRun.h"
#include "support/PipeRun.h"

namespace mentry::test {
namespace {

constexpr const char* kPeikkoLine = "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n";
constexpr const char* kAnswersEnded =
    "monster-entry: standard input: the answers ended before the dialogue did";

class RedirectedRun : public ::testing::TestWithParam<std::string> {};

TEST_P(RedirectedRun, AppendsTheLineAndWritesTheWholeDialogue) {
    TempDir dir;
    PipeResult run = runWithPipes({MENTRY_BINARY}, peikkoAnswers(GetParam()), dir.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kPeikkoLine);
    EXPECT_EQ(run.out, peikkoTranscript());
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(LineEnds, RedirectedRun, ::testing::Values("\r", "\n", "\r\n"),
                         [](const auto& info) {
                             return info.param == "\r"   ? std::string("CR")
                                    : info.param == "\n" ? std::string("LF")
                                                         : std::string("CRLF");
                         });

TEST(RedirectedRunEnd, InputThatEndsBeforeAnAnswerReports62AndLeavesTheFileEmpty) {
    TempDir dir;
    PipeResult run = runWithPipes({MENTRY_BINARY}, "Peikko\n", dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("Odottamaton virhe ( 62 )! Ohjelma lopetettiin.\r\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.err, kAnswersEnded + std::string(" (error 62)\n"));
    EXPECT_TRUE(dir.exists("MONSTERS.DAT"));
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "");
}

// The poll raises no error at the end of the input: the reason names none either.
TEST(RedirectedRunEnd, InputThatEndsAtTheMapKeyEndsInOrderWithoutAReport) {
    TempDir dir;
    PipeResult run = runWithPipes({MENTRY_BINARY}, "Peikko\npeikkoon\n", dir.path());
    EXPECT_EQ(run.exitCode, 1);  // no line was written
    EXPECT_EQ(run.out.find("Odottamaton"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, kAnswersEnded + std::string("\n"));
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "");
}

TEST(RedirectedRunEnd, RetriedAnswersAreAskedAgainOnTheNextLine) {
    TempDir dir;
    std::string input = "Peikko\npeikkoon\nP0\n11\nabc\n2\n20\n12\n3\n1\n6\n2\n11\n7\n";
    PipeResult run = runWithPipes({MENTRY_BINARY}, input, dir.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("V\x84ri: 0\r\nV\x84ri: 11\r\nV\x84ri: abc\r\n\r\nRedo from start\r\n"
                           "V\x84ri: 2\r\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kPeikkoLine);
}

}  // namespace
}  // namespace mentry::test
