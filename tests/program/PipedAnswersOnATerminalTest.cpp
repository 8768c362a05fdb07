// Answers from a pipe, one at a time, each ended by CR alone, with the screen on a terminal: the
// run never waits for a line feed that may follow a CR before it shows the next question, so a
// script that answers what it sees gets each prompt before it sends the answer.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "program/MonsterRun.h"

namespace mentry::test {
namespace {

TEST(PipedAnswersOnATerminal, EachPromptIsShownBeforeItsAnswerIsSent) {
    const std::vector<std::pair<std::string, std::string>> steps = {
        {kNamePromptUtf8, "Peikko\r"},   {kInflectedPromptUtf8, "peikkoon\r"},
        {kGlyphPromptUtf8, "P"},         {kColourPromptUtf8, "2\r"},
        {"Maximi kestopisteet:", "1\r"}, {"Minimi kestopisteet:", "1\r"},
        {"Maximi panssari:", "1\r"},     {"Minimi panssari:", "1\r"},
        {"Maximi vahinko:", "1\r"},      {"Minimi vahinko:", "1\r"},
        {kAccuracyPromptUtf8, "1\r"},
    };
    TempDir dir;
    auto screen = startOnTerminal(dir, PtyOptions{.stdinFromPipe = true});
    for (const auto& [prompt, text] : steps) {
        ASSERT_TRUE(screen->waitForText(prompt)) << "no " << prompt << "\n" << screen->screenText();
        screen->sendInput(text);
    }
    EXPECT_EQ(screen->waitExit(), 0) << screen->screenText();
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "Peikko,peikkoon,P,2,1,1,1,1,1,1,1\r\n");
}

}  // namespace
}  // namespace mentry::test
