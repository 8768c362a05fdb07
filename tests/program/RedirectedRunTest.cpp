// Runs with standard input and output on pipes, as scripts use the program.
#include <gtest/gtest.h>

#include <cstdlib>

#include "program/MonsterRun.h"
#include "support/PipeRun.h"

namespace mentry::test {
namespace {

constexpr const char* kPeikkoLine = "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n";
constexpr const char* kAnswersEnded =
    "monster-entry: standard input: the answers ended before the dialogue did";

class RedirectedRun : public ::testing::TestWithParam<std::string> {};

TEST_P(RedirectedRun, AppendsTheLineAndWritesTheWholeDialogue) {
    TempDir dir;
    PipeResult run =
        runWithPipes({MENTRY_BINARY}, peikkoAnswers(GetParam()), dir.path(), kCodePage437Locale);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kPeikkoLine);
    EXPECT_EQ(run.out, peikkoTranscript());
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(LineEnds, RedirectedRun, ::testing::Values("\r", "\n", "\r\n"),
                         [](const auto& testCase) {
                             return testCase.param == "\r"   ? std::string("CR")
                                    : testCase.param == "\n" ? std::string("LF")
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

// Answers from a file and the screen on the terminal: the reason follows the report there too, in
// English, naming the input that ran out, once the terminal is given back.
TEST(RedirectedRunEnd, OnATerminalTheReasonFollowsTheReportNamingTheInput) {
    TempDir dir;
    dir.writeFile("answers", "Peikko\n");
    PtyScreen screen({MENTRY_BINARY},
                     PtyOptions{.workDir = dir.path(), .stdinFile = dir.filePath("answers")});
    ASSERT_EQ(screen.waitExit(), 1);
    // The line is wider than the terminal: it wraps onto a second row.
    const std::string reason = kAnswersEnded + std::string(" (error 62)");
    const int first = screen.cursor().row - 2;
    EXPECT_TRUE(
        screen.rowText(first - 1).ends_with("Odottamaton virhe ( 62 )! Ohjelma lopetettiin."))
        << screen.screenText();
    EXPECT_EQ(screen.rowText(first) + " " + screen.rowText(first + 1), reason)
        << screen.screenText();
    EXPECT_EQ(screen.rowText(first + 1), "62)");
    EXPECT_EQ(screen.cursor().column, 1);
    EXPECT_TRUE(screen.terminalRestored());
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

// Input that ends inside an answer gives that answer; the question after it finds nothing and
// ends with error 62: nothing is written, and no byte of the input shows up anywhere else.
TEST(RedirectedRunEnd, AnUnendedLastAnswerIsTakenAndTheNextQuestionReports62) {
    const std::string kOrkkiLine = "Orkki,orkkiin,o,4,5,3,1,0,2,1,5\r\n";
    const std::string report = "Odottamaton virhe ( 62 )! Ohjelma lopetettiin.\r\n";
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
        dir.writeFile("MONSTERS.DAT", kOrkkiLine);
        PipeResult run = runWithPipes({MENTRY_BINARY}, c.input, dir.path(), kCodePage437Locale);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, kAnswersEnded + std::string(" (error 62)\n"));
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kOrkkiLine);
    }
}

// Answers from a pipe that gives one at a time, the dialogue on the terminal: each question is
// on the screen, with nothing after it, while the program waits for its answer.
TEST(RedirectedRunOnTerminal, EachPromptIsShownBeforeItsAnswerComes) {
    TempDir dir;
    auto screen = startOnTerminal(dir, PtyOptions{.stdinFromPipe = true});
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
        const auto promptRowShown = [&] {
            for (int row = 1; row <= screen->rows(); ++row) {
                if (screen->rowText(row) == step.prompt) return true;
            }
            return false;
        };
        ASSERT_TRUE(screen->waitFor(promptRowShown)) << step.prompt << "\n" << screen->screenText();
        screen->sendInput(step.answer);
    }
    screen->closeInput();
    ASSERT_EQ(screen->waitExit(), 0);
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kPeikkoLine);
}

TEST(RedirectedRunEnd, RetriedAnswersAreAskedAgainOnTheNextLine) {
    TempDir dir;
    std::string input = "Peikko\npeikkoon\nP0\n11\nabc\n2\n20\n12\n3\n1\n6\n2\n11\n7\n";
    PipeResult run = runWithPipes({MENTRY_BINARY}, input, dir.path(), kCodePage437Locale);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("V\x84ri: 0\r\nV\x84ri: 11\r\nV\x84ri: abc\r\n\r\nRedo from start\r\n"
                           "V\x84ri: 2\r\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kPeikkoLine);
}

// The answers of a run that adds "Örkki" with the map character "ä", its letters as `o`, `O` and
// `a` give them.
std::string orkkiAnswers(const std::string& capitalO, const std::string& o, const std::string& a) {
    return capitalO + "rkki\n" + o + "rkkiin\n" + a + "4\n20\n12\n3\n1\n6\n2\n7\n";
}
const std::string kOrkkiLine = "\x99rkki,\x94rkkiin,\x84,4,20,12,3,1,6,2,7\r\n";
const std::string kCp437Answers = orkkiAnswers("\x99", "\x94", "\x84");

// Runs in `dir` with the answers in the locale of `env`: the data file and the transcript.
struct Stored {
    PipeResult run;
    std::string line;
};
Stored storedFrom(const std::string& answers, const std::vector<std::string>& env = {}) {
    TempDir dir;
    PipeResult run = runWithPipes({MENTRY_BINARY}, answers, dir.path(), env);
    return {run, dir.readFile("MONSTERS.DAT")};
}

// Answers in the locale's UTF-8 are stored as a typed answer is; code page 437 answer files, which
// are no UTF-8, still read as they did.
TEST(RedirectedRunCharset, Utf8AndCodePage437AnswersAreStoredAsTheSameBytes) {
    const Stored cp437 = storedFrom(kCp437Answers);
    EXPECT_EQ(cp437.run.exitCode, 0) << cp437.run.err;
    EXPECT_EQ(cp437.line, kOrkkiLine);
    const Stored utf8 = storedFrom(orkkiAnswers("\xC3\x96", "\xC3\xB6", "\xC3\xA4"));
    EXPECT_EQ(utf8.run.exitCode, 0) << utf8.run.err;
    EXPECT_EQ(utf8.line, kOrkkiLine);
    EXPECT_EQ(utf8.run.out, cp437.run.out);  // the same dialogue, in code page 437
}

// A character that code page 437 lacks is not taken, as when it is typed: left out of an answer,
// passed over at the map key. A glyph of a control byte is text: ♥ is stored as 0x03.
TEST(RedirectedRunCharset, CharactersWithoutACodePage437FormAreNotTaken) {
    const Stored run = storedFrom(
        "Peik\xE2\x82\xACko\xE2\x99\xA5\npeikkoon\n\xE2\x82\xACP2\n20\n12\n3\n"
        "1\n6\n2\n7\n");
    EXPECT_EQ(run.run.exitCode, 0) << run.run.err;
    EXPECT_EQ(run.line, "Peikko\x03,peikkoon,P,2,20,12,3,1,6,2,7\r\n");
}

// The C locale knows no characters above ASCII: every byte is stored as it is.
TEST(RedirectedRunCharset, TheCLocaleStoresTheBytesAsTheyAre) {
    const Stored run = storedFrom("\xC3\x96rkki\nx\nP2\n20\n12\n3\n1\n6\n2\n7\n",
                                  {"LANG=C", "LC_ALL=C", "LC_CTYPE"});
    EXPECT_EQ(run.run.exitCode, 0) << run.run.err;
    EXPECT_EQ(run.line, "\xC3\x96rkki,x,P,2,20,12,3,1,6,2,7\r\n");
}

// Latin-1 answers in a Latin-1 locale; a code page 437 file's letters there are control codes,
// no text, and so still their own bytes.
TEST(RedirectedRunCharset, Latin1AnswersInALatin1LocaleAndCodePage437OnesAlike) {
    TempDir locales;
    const std::string build =
        "localedef -i fi_FI -f ISO-8859-1 " + locales.path() + "/fi_FI.ISO-8859-1 >/dev/null 2>&1";
    if (std::system(build.c_str()) != 0) GTEST_SKIP() << "no locale sources to build Latin-1 from";
    const std::vector<std::string> latin1{"LOCPATH=" + locales.path(), "LANG=fi_FI.ISO-8859-1",
                                          "LC_ALL=fi_FI.ISO-8859-1"};
    const Stored cp437 = storedFrom(kCp437Answers, latin1);
    EXPECT_EQ(cp437.run.exitCode, 0) << cp437.run.err;
    EXPECT_EQ(cp437.line, kOrkkiLine);
    const Stored own = storedFrom(orkkiAnswers("\xD6", "\xF6", "\xE4"), latin1);
    EXPECT_EQ(own.run.exitCode, 0) << own.run.err;
    EXPECT_EQ(own.line, kOrkkiLine);
    EXPECT_EQ(own.run.out, cp437.run.out);
}

}  // namespace
}  // namespace mentry::test
