// Runs with standard input and output on pipes, as scripts use the program.
#include <gtest/gtest.h>

#include "monster/MonsterRun.h"
#include "support/PipeRun.h"

namespace mentry::test {
namespace {

constexpr const char* kPeikkoLine = "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n";

// The parameter is the line end put after the answers. The file line and the transcript are
// expected to be the same for all three.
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
                             // GoogleTest allows only letters, digits and underscores in a
                             // parameter name, so the control characters are spelled out.
                             return info.param == "\r"   ? std::string("CR")
                                    : info.param == "\n" ? std::string("LF")
                                                         : std::string("CRLF");
                         });

// The input answers the first question and stops, so the second one meets the end of input. The
// data file exists but is empty, which shows that it is created before the dialogue is complete.
TEST(RedirectedRunEnd, InputThatEndsBeforeAnAnswerReports62AndLeavesTheFileEmpty) {
    TempDir dir;
    PipeResult run = runWithPipes({MENTRY_BINARY}, "Peikko\n", dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("Odottamaton virhe ( 62 )! Ohjelma lopetettiin.\r\n"), std::string::npos)
        << run.out;
    // The error output carries the file name and the error text, while the message for the user
    // goes to standard output with the dialogue.
    EXPECT_EQ(run.err, "monster-entry: MONSTERS.DAT: Input past end of file (error 62)\n");
    EXPECT_TRUE(dir.exists("MONSTERS.DAT"));
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "");
}

// Both text answers are complete here and the input ends where a single key is awaited. That case
// gives exit code 1 with no message on either stream, unlike the end of input at a line question.
TEST(RedirectedRunEnd, InputThatEndsAtTheMapKeyEndsInOrderWithoutAReport) {
    TempDir dir;
    PipeResult run = runWithPipes({MENTRY_BINARY}, "Peikko\npeikkoon\n", dir.path());
    EXPECT_EQ(run.exitCode, 1);  // no line was written
    EXPECT_EQ(run.out.find("Odottamaton"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "");
}

// Input that ends inside an answer gives that answer; the question after it finds nothing and
// ends with error 62: nothing is written, and no byte of the input shows up anywhere else.
TEST(RedirectedRunEnd, AnUnendedLastAnswerIsTakenAndTheNextQuestionReports62) {
    const std::string kOrkkiLine = "Orkki,orkkiin,o,4,5,3,1,0,2,1,5\r\n";
    const std::string report = "Odottamaton virhe ( 62 )! Ohjelma lopetettiin.\r\n";
    // The number case stops after the answer 12, so its expected output is the full transcript cut
    // right behind the next prompt, with the report following on the same row. In its input the P
    // has no line end: the key takes one byte and the 2 behind it already answers the colour
    // question.
    const std::string whole = peikkoTranscript();
    const std::string nextPrompt = "Maximi panssari: ";
    const struct {
        const char* title;
        std::string input;
        std::string out;
    } cases[] = {
        {"a text answer", "Peikko",
         "Hirvi\x94n nimi: Peikko\r\nTaivutus (esim. 'Osut \x94rkkiin.'): " + report},
        {"a number answer", "Peikko\npeikkoon\nP2\n20\n12",
         whole.substr(0, whole.find(nextPrompt) + nextPrompt.size()) + report},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        TempDir dir;
        // A line already in the file shows that a failed run neither adds to the old content nor
        // damages it.
        dir.writeFile("MONSTERS.DAT", kOrkkiLine);
        PipeResult run = runWithPipes({MENTRY_BINARY}, c.input, dir.path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "monster-entry: MONSTERS.DAT: Input past end of file (error 62)\n");
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kOrkkiLine);
    }
}

// Answers from a pipe that gives one at a time, the dialogue on the terminal: each question is
// on the screen, with nothing after it, while the program waits for its answer.
TEST(RedirectedRunOnTerminal, EachPromptIsShownBeforeItsAnswerComes) {
    TempDir dir;
    auto screen = startOnTerminal(dir, PtyOptions{.stdinFromPipe = true});
    // The prompts are given as the terminal shows them, in UTF-8, while the piped runs compare
    // single-byte DOS letters such as \x94. The glyph answer again has no line end.
    const struct {
        std::string prompt;
        const char* answer;
    } steps[] = {
        {kNamePromptUtf8, "Peikko\n"},    {kInflectedPromptUtf8, "peikkoon\n"},
        {kGlyphPromptUtf8, "P"},          {kColourPromptUtf8, "2\n"},
        {"Maximi kestopisteet:", "20\n"}, {"Minimi kestopisteet:", "12\n"},
        {"Maximi panssari:", "3\n"},      {"Minimi panssari:", "1\n"},
        {"Maximi vahinko:", "6\n"},       {"Minimi vahinko:", "2\n"},
        {kAccuracyPromptUtf8, "7\n"},
    };
    for (const auto& step : steps) {
        // The whole row must equal the prompt. A search for the prompt inside the row would also
        // accept an echoed answer or other text after it.
        const auto promptRowShown = [&] {
            for (int row = 1; row <= screen->rows(); ++row) {
                if (screen->rowText(row) == step.prompt) return true;
            }
            return false;
        };
        ASSERT_TRUE(screen->waitFor(promptRowShown)) << step.prompt << "\n" << screen->screenText();
        // The answer is sent after its prompt has been seen, so a program that held the prompt
        // back in a buffer until input came would fail the wait above.
        screen->sendInput(step.answer);
    }
    screen->closeInput();
    ASSERT_EQ(screen->waitExit(), 0);
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kPeikkoLine);
}

TEST(RedirectedRunEnd, RetriedAnswersAreAskedAgainOnTheNextLine) {
    TempDir dir;
    // After the key P, the colours 0 and 11 are refused and asked again, abc also brings the Redo
    // message, and 2 is taken. Near the end 11 is refused for the last question and 7 is taken, so
    // the file line is the usual one.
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
