// `monster-entry --edit` and `--edit-line` answered through pipes: which bytes each answer keeps
// or changes, what is shown, and every refusal that leaves the file as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include "removal/RemovalRun.h"
#include "support/Tracing.h"

namespace mentry::test {
namespace {

const std::string kHeading =
    "Line  Name   Inflected  Map  Col HPmax HPmin ARmax ARmin DMmax DMmin Acc\n";

// Eleven answers: the two names, the map key's one byte, the eight numbers; every empty one keeps
// its old value ("\n" at the map key keeps the key).
std::string answers(const std::vector<std::string>& given, const std::string& lineEnd = "\n") {
    std::string input;
    for (std::size_t i = 0; i < 11; ++i) {
        const std::string text = i < given.size() ? given[i] : "";
        input += i == 2 ? (text.empty() ? lineEnd : text) : text + lineEnd;
    }
    return input;
}

// The removal's file with line `number` in place of the old one.
std::string fileWith(std::size_t number, const std::string& line) {
    std::string file;
    for (std::size_t i = 0; i < kLines.size(); ++i)
        file += i + 1 == number ? line : kLines[i];
    return file;
}

// Under `tracer` (strace and its options) when one is given.
PipeResult editIn(const TempDir& dir, std::vector<std::string> arguments, std::string input,
                  std::vector<std::string> tracer = {}) {
    arguments.insert(arguments.begin(), MENTRY_BINARY);
    arguments.insert(arguments.begin(), tracer.begin(), tracer.end());
    return runWithPipes(arguments, std::move(input), dir.path(),
                        tracer.empty() ? std::vector<std::string>{}
                                       : std::vector<std::string>{"ASAN_OPTIONS=detect_leaks=0"},
                        30000);
}

std::string lastLines(const std::string& text, std::size_t count) {
    std::size_t at = text.size();
    for (std::size_t i = 0; i <= count && at != std::string::npos && at > 0; ++i)
        at = text.rfind('\n', at - 1);
    return at == std::string::npos ? text : text.substr(at + 1);
}

struct FieldCase {
    const char* name;
    std::vector<std::string> given;
    std::string lineEnd;
    std::string newLine;  // line 2 (Örkki, ended by LF alone) afterwards
};

// Line 2 of a file with CR LF and LF line ends, a malformed line, a second Peikko and an
// end-of-file mark with bytes after it: only line 2's fields change, its LF stays, every other
// byte of the file stays, and the old file is the backup.
TEST(Edit, EachKindOfFieldKeptOrChangedAndEveryOtherByteKept) {
    const FieldCase cases[] = {
        {"name", {"Urkki"}, "\n", "Urkki,\x94rkkiin,o,4,5,3,1,0,2,1,5\n"},
        {"inflected name emptied by quotes", {"", "\"\""}, "\n", "\x99rkki,,o,4,5,3,1,0,2,1,5\n"},
        {"map key", {"", "", "X"}, "\n", "\x99rkki,\x94rkkiin,X,4,5,3,1,0,2,1,5\n"},
        {"colour", {"", "", "", "7"}, "\n", "\x99rkki,\x94rkkiin,o,7,5,3,1,0,2,1,5\n"},
        {"colour, CR LF answers",
         {"", "", "", "7"},
         "\r\n",
         "\x99rkki,\x94rkkiin,o,7,5,3,1,0,2,1,5\n"},
        {"numbers as the dialogue writes them",
         {"", "", "", "", "30.0", "", "", "", "", "", "0.5"},
         "\n",
         "\x99rkki,\x94rkkiin,o,4,30,3,1,0,2,1,.5\n"},
        {"blanks replace a number with 0",
         {"", "", "", "", "", "", "", "", "", "  "},
         "\n",
         "\x99rkki,\x94rkkiin,o,4,5,3,1,0,2,0,5\n"},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", wholeFile());
        const PipeResult run = editIn(dir, {"--edit", "Örkki"}, answers(c.given, c.lineEnd));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), fileWith(2, c.newLine));
        EXPECT_EQ(dir.readFile("MONSTERS.BAK"), wholeFile());
        EXPECT_EQ(entriesOf(dir), (std::vector<std::string>{"MONSTERS.BAK", "MONSTERS.DAT"}));
    }
}

// Number texts that the dialogue would write otherwise stay as they are when left alone, and a
// field written anew takes the dialogue's form.
TEST(Edit, AFieldLeftAsItWasKeepsItsBytes) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", "Hiisi,hiiteen,H,07,1E1,5,2,1,+4,1,.50\r\n");
    const PipeResult run = editIn(dir, {"--edit-line", "1"}, answers({"", "", "", "", "", "6.50"}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "Hiisi,hiiteen,H,07,1E1,6.5,2,1,+4,1,.50\r\n");
}

TEST(Edit, ThePipeShowsTheOldAndTheNewRowAfterTheClosingScreen) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", wholeFile());
    const PipeResult run = editIn(dir, {"--edit", "Örkki"}, answers({"", "", "", "", "30"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(lastLines(run.out, 5),
              "Hirviö muutettiin.\r\n"
              "Edellinen tiedosto on nyt MONSTERS.BAK.\r\n" +
                  kHeading +
                  "   2  Örkki  örkkiin    o      4     5     3     1     0     2     1   5\n"
                  "   2  Örkki  örkkiin    o      4    30     3     1     0     2     1   5\n");
}

// Answers that leave the line as it was write nothing, no backup either, and say so: also a
// colour asked again after "Redo from start" and after one out of range, then kept.
TEST(Edit, AnEditThatChangesNothingWritesNothing) {
    for (const std::vector<std::string>& given :
         {std::vector<std::string>{}, std::vector<std::string>{"", "", "o", "4.0"},
          std::vector<std::string>{"", "", "", "abc\n0\n"}}) {
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", wholeFile());
        const PipeResult run = editIn(dir, {"--edit-line", "2"}, answers(given));
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err,
                  "monster-entry: MONSTERS.DAT: line 2 was answered as it was; nothing was "
                  "written\n");
        EXPECT_NE(run.out.find("Hirviötä ei muutettu: vastaukset olivat samat kuin ennen."),
                  std::string::npos);
        EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"MONSTERS.DAT"});
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), wholeFile());
    }
}

TEST(Edit, ADryRunShowsBothRowsAndChangesNothing) {
    for (const char* option : {"-n", "--dry-run"}) {
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", wholeFile());
        const PipeResult run = editIn(dir, {option, "--edit", "Örkki"}, answers({"", "", "", "9"}));
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(lastLines(run.out, 3),
                  kHeading +
                      "   2  Örkki  örkkiin    o      4     5     3     1     0     2     1   5\n"
                      "   2  Örkki  örkkiin    o      9     5     3     1     0     2     1   5\n");
        EXPECT_NE(run.out.find("Koeajo: hirviötä ei muutettu."), std::string::npos);
        EXPECT_EQ(run.err, "monster-entry: --dry-run: MONSTERS.DAT was not changed\n");
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), wholeFile());
        EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"MONSTERS.DAT"});
    }
}

// Answers that end before the last question change nothing.
TEST(Edit, AnswersThatEndEarlyChangeNothing) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", wholeFile());
    const PipeResult run = editIn(dir, {"--edit", "Örkki"}, "Urkki\n\n\n5\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("the answers ended before the dialogue did"), std::string::npos)
        << run.err;
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), wholeFile());
    EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"MONSTERS.DAT"});
}

struct RefusalCase {
    std::vector<std::string> arguments;
    std::string err;
};

// The removal's reports with the edit's words, before any question is asked.
TEST(Edit, ALineThatCannotBeChosenIsRefusedBeforeTheDialogue) {
    const RefusalCase cases[] = {
        {{"--edit", "Peikko"},
         "monster-entry: MONSTERS.DAT: 2 lines have the name 'Peikko'; nothing was changed:\n"
         "MONSTERS.DAT:1: Peikko,peikkoon,P,2,20,12,3,1,6,2,7\n"
         "MONSTERS.DAT:4: Peikko,peikkoon,Q,3,20,12,3,1,6,2,7\n"
         "monster-entry: edit one of them with --edit-line LINE\n"},
        {{"--edit", "orkki"},
         "monster-entry: MONSTERS.DAT: no monster is named 'orkki'; nothing was changed; the "
         "closest names are 'Örkki' on line 2, 'Peikko' on line 1, '→ko' on line 5\n"},
        {{"--edit-line", "6"},
         "monster-entry: MONSTERS.DAT: there is no line 6, the file has 5; nothing was changed\n"},
        {{"--edit-line", "3"},
         "monster-entry: MONSTERS.DAT: line 3 is not a monster line (--list says why); nothing "
         "was changed; --remove-line 3 takes it out\n"},
        {{"--edit-line", "5"},
         "monster-entry: MONSTERS.DAT: line 5 is not a monster line (--list says why); nothing "
         "was changed; --remove-line 5 takes it out\n"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", wholeFile());
        const PipeResult run = editIn(dir, c.arguments, answers({"X"}));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");  // no question was asked
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), wholeFile());
        EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"MONSTERS.DAT"});
    }
}

// What the replacement says of a file that has gone ahead, said by the edit as by the removal:
// another name keeps the old contents; a directory whose last fsync fails (the new file's, the
// old one's, the directory's after the backup, after the file) leaves the edit standing, as a
// retry would find the old line gone.
TEST(Edit, TheReplacementsWarningsAreSaidAndTheEditStands) {
    const std::string edited = fileWith(2, "\x99rkki,\x94rkkiin,o,4,30,3,1,0,2,1,5\n");
    {
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", wholeFile());
        ASSERT_EQ(link(dir.filePath("MONSTERS.DAT").c_str(), dir.filePath("copy.dat").c_str()), 0);
        const PipeResult run = editIn(dir, {"--edit-line", "2"}, answers({"", "", "", "", "30"}));
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err,
                  "monster-entry: MONSTERS.DAT: it has 2 names (hard links); the others keep the "
                  "old contents\n");
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), edited);
        EXPECT_EQ(dir.readFile("copy.dat"), wholeFile());
    }
    if (!straceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", wholeFile());
    const PipeResult run =
        editIn(dir, {"--edit-line", "2"}, answers({"", "", "", "", "30"}),
               {"strace", "-qq", "-o", "/dev/null", "-e", "inject=fsync:error=EIO:when=4"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err,
              "monster-entry: MONSTERS.DAT: the file was replaced, but its directory could not be "
              "put on the disk (Input/output error): after a crash the old file may be back\n");
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), edited);
    EXPECT_EQ(dir.readFile("MONSTERS.BAK"), wholeFile());
}

}  // namespace
}  // namespace mentry::test
