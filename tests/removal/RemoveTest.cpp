// `monster-entry --remove` and `--remove-line` on real files through pipes: which line goes, what
// is shown, what is kept in MONSTERS.BAK, and every refusal that leaves the file as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "program/MonsterRun.h"
#include "removal/RemovalRun.h"

namespace mentry::test {
namespace {

const std::string kHeading =
    "Line  Name   Inflected  Map  Col HPmax HPmin ARmax ARmin DMmax DMmin Acc\n";
const std::string kOrkkiRow =
    "   2  Örkki  örkkiin    o      4     5     3     1     0     2     1   5\n";

const std::vector<std::string> kBothFiles = {"MONSTERS.BAK", "MONSTERS.DAT"};

struct RemovalCase {
    std::vector<std::string> arguments;
    std::size_t removed;   // the line number that goes
    std::string rowStart;  // what the shown row starts with, after the heading
};

// Every other byte stays: the CR LF and LF line ends, the malformed line, the 0x1A and the bytes
// after it at the unfinished end.
TEST(Remove, TakesOutExactlyTheChosenLineAndKeepsTheOldFileAsTheBackup) {
    const RemovalCase cases[] = {
        {{"--remove", "Örkki"}, 2, "   2  Örkki  "},
        {{"--remove=Lohikäärme"}, 3, "   3  Lohikäärme  "},
        {{"--remove-line", "3"}, 3, "   3  Lohikäärme  "},
        {{"--remove-line=1"}, 1, "   1  Peikko  "},
        {{"--remove-line", "5"}, 5, "   5  →ko "},
        {{"--remove-l", "2"}, 2, "   2  Örkki  "},
    };
    for (const RemovalCase& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", wholeFile());
        ASSERT_EQ(chmod(dir.filePath("MONSTERS.DAT").c_str(), 0640), 0);
        const PipeResult run = runIn(dir, c.arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "monster-entry: the previous file is kept as MONSTERS.BAK\n");
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), fileWithout(c.removed));
        EXPECT_EQ(dir.readFile("MONSTERS.BAK"), wholeFile());
        EXPECT_EQ(entriesOf(dir), kBothFiles);  // no new file left behind
        struct stat status {};
        ASSERT_EQ(stat(dir.filePath("MONSTERS.DAT").c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0640u);
        ASSERT_EQ(run.out.substr(0, 10), "Line  Name");
        const std::string row = run.out.substr(run.out.find('\n') + 1);
        EXPECT_EQ(row.substr(0, c.rowStart.size()), c.rowStart) << run.out;
    }
}

TEST(Remove, ShowsTheRemovedLineAsAListRow) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", wholeFile());
    EXPECT_EQ(runIn(dir, {"--remove", "Örkki"}).out, kHeading + kOrkkiRow);
}

// Each removal replaces the backup: it holds the file as it was before the last one.
TEST(Remove, TheBackupFollowsTheFilesOwnNameAndHoldsTheFileBeforeTheLastRemoval) {
    TempDir dir;
    dir.writeFile("monsters.dat", wholeFile());
    ASSERT_EQ(runIn(dir, {"--remove-line", "1"}).exitCode, 0);
    ASSERT_EQ(runIn(dir, {"--remove", "Örkki"}).exitCode, 0);
    EXPECT_EQ(entriesOf(dir), (std::vector<std::string>{"monsters.bak", "monsters.dat"}));
    EXPECT_EQ(dir.readFile("monsters.bak"), fileWithout(1));
    EXPECT_EQ(dir.readFile("monsters.dat"), kLines[2] + kLines[3] + kLines[4]);
}

// As the README says: the backup renamed over the file undoes the removal.
TEST(Remove, RenamingTheBackupBackUndoesIt) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", wholeFile());
    ASSERT_EQ(runIn(dir, {"--remove", "Örkki"}).exitCode, 0);
    ASSERT_EQ(runWithPipes({"mv", "MONSTERS.BAK", "MONSTERS.DAT"}, "", dir.path()).exitCode, 0);
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), wholeFile());
}

// The file is replaced where a symbolic link points, and the link keeps pointing there.
TEST(Remove, ALinkedFileIsReplacedInItsOwnDirectory) {
    TempDir dir;
    ASSERT_EQ(mkdir(dir.filePath("game").c_str(), 0755), 0);
    dir.writeFile("game/MONSTERS.DAT", wholeFile());
    ASSERT_EQ(symlink("game/MONSTERS.DAT", dir.filePath("MONSTERS.DAT").c_str()), 0);
    ASSERT_EQ(runIn(dir, {"--remove-line", "2"}).exitCode, 0);
    struct stat link {};
    ASSERT_EQ(lstat(dir.filePath("MONSTERS.DAT").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), fileWithout(2));
    EXPECT_EQ(dir.readFile("game/MONSTERS.BAK"), wholeFile());
}

TEST(Remove, ADryRunShowsTheLineAndChangesNothing) {
    for (const char* option : {"-n", "--dry-run"}) {
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", wholeFile());
        const PipeResult run = runIn(dir, {option, "--remove", "Örkki"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, kHeading + kOrkkiRow);
        EXPECT_EQ(run.err, "monster-entry: --dry-run: MONSTERS.DAT was not changed\n");
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), wholeFile());
        EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"MONSTERS.DAT"});
    }
}

struct RefusalCase {
    std::vector<std::string> arguments;
    std::string err;
};

// Nothing changes and no backup is made when the name chooses no line or several.
TEST(Remove, ANameThatChoosesNoLineOrSeveralRemovesNothing) {
    const RefusalCase cases[] = {
        {{"--remove", "Peikko"},
         "monster-entry: MONSTERS.DAT: 2 lines have the name 'Peikko'; nothing was removed:\n"
         "MONSTERS.DAT:1: Peikko,peikkoon,P,2,20,12,3,1,6,2,7\n"
         "MONSTERS.DAT:4: Peikko,peikkoon,Q,3,20,12,3,1,6,2,7\n"
         "monster-entry: remove one of them with --remove-line LINE\n"},
        {{"--remove", "orkki"},
         "monster-entry: MONSTERS.DAT: no monster is named 'orkki'; nothing was removed; the "
         "closest names are 'Örkki' on line 2, 'Peikko' on line 1, '→ko' on line 5\n"},
        {{"--remove", "Örkki,örkkiin"},
         "monster-entry: MONSTERS.DAT: no monster is named 'Örkki,örkkiin'; nothing was removed; "
         "the closest names are 'Örkki' on line 2, 'Peikko' on line 1, 'Lohikäärme' on line 3\n"},
        {{"--remove", "€rkki"},
         "monster-entry: the name '€rkki' holds '€', which code page 437 has no letter for, so no "
         "line has it; nothing was removed\n"},
        {{"--remove-line", "6"},
         "monster-entry: MONSTERS.DAT: there is no line 6, the file has 5; nothing was removed\n"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", wholeFile());
        const PipeResult run = runIn(dir, c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), wholeFile());
        EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"MONSTERS.DAT"});
    }
}

TEST(Remove, AFileWithoutMonstersNamesNoClosestName) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", "");
    EXPECT_EQ(runIn(dir, {"--remove", "Peikko"}).err,
              "monster-entry: MONSTERS.DAT: no monster is named 'Peikko'; nothing was removed; "
              "the file holds no monsters\n");
}

// The letters that code page 437 has in both cases are near each other as a and A are: a name
// typed with the other case of one comes first, before a name that differs in another letter and
// stands on an earlier line.
TEST(Remove, TheClosestNameFoldsTheCaseOfCodePage437sLetters) {
    struct Pair {
        std::string lowerByte, lower, upper;  // code page 437 byte, UTF-8 of both cases
    };
    const Pair pairs[] = {
        {"\x81", "ü", "Ü"}, {"\x82", "é", "É"}, {"\x84", "ä", "Ä"}, {"\x86", "å", "Å"},
        {"\x87", "ç", "Ç"}, {"\x91", "æ", "Æ"}, {"\x94", "ö", "Ö"}, {"\xa4", "ñ", "Ñ"},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.upper);
        TempDir dir;
        const std::string inFile = "K" + pair.lowerByte + "rme";  // in code page 437
        dir.writeFile("MONSTERS.DAT", "Kxrme,kxrmeen,X,2,20,12,3,1,6,2,7\r\n" + inFile + "," +
                                          inFile + "en,K,2,20,12,3,1,6,2,7\r\n");
        const PipeResult run = runIn(dir, {"--remove", "K" + pair.upper + "rme"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "monster-entry: MONSTERS.DAT: no monster is named 'K" + pair.upper +
                               "rme'; nothing was removed; the closest names are 'K" + pair.lower +
                               "rme' on line 2, 'Kxrme' on line 1\n");
    }
}

// A terminal in Latin-1 passes Ö as its byte 0xD6; the file holds code page 437's 0x99.
TEST(Remove, ANameInALatin1LocaleIsReadInItsOwnCharacterSet) {
    TempDir locales;
    const std::string build =
        "localedef -i fi_FI -f ISO-8859-1 " + locales.path() + "/fi_FI.ISO-8859-1 >/dev/null 2>&1";
    if (std::system(build.c_str()) != 0) GTEST_SKIP() << "no locale sources to build Latin-1 from";
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", wholeFile());
    const PipeResult run =
        runIn(dir, {"--remove", "\xd6rkki"},
              {"LOCPATH=" + locales.path(), "LANG=fi_FI.ISO-8859-1", "LC_ALL=fi_FI.ISO-8859-1"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("   2  \xd6rkki  \xf6rkkiin  "), std::string::npos) << run.out;
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), fileWithout(2));
}

// What cannot be removed from is refused with the reason, and nothing is created or changed.
TEST(Remove, AFileThatIsMissingOrNoRegularFileIsRefused) {
    {
        TempDir dir;
        const PipeResult run = runIn(dir, {"--remove", "Peikko"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err,
                  "monster-entry: MONSTERS.DAT: No such file or directory; nothing was created; "
                  "nothing was removed\n");
        EXPECT_TRUE(entriesOf(dir).empty());
    }
    for (const bool fifo : {false, true}) {
        TempDir dir;
        const std::string path = dir.filePath("MONSTERS.DAT");
        ASSERT_EQ(fifo ? mkfifo(path.c_str(), 0644) : mkdir(path.c_str(), 0755), 0);
        const PipeResult run = runIn(dir, {"--remove-line", "1"});
        EXPECT_EQ(run.exitCode, 1) << fifo;
        EXPECT_EQ(run.err,
                  "monster-entry: MONSTERS.DAT: not a regular file; nothing was removed\n");
        EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"MONSTERS.DAT"});
    }
}

// Run as an unprivileged user: root may write anywhere.
TEST(Remove, AFileOrDirectoryThatMayNotBeChangedIsRefused) {
    for (const UnchangeablePlace& c : kUnchangeablePlaces) {
        for (const bool dryRun : {false, true}) {
            SCOPED_TRACE(c.reason + (dryRun ? " (dry run)" : ""));
            TempDir dir;
            dir.writeFile("MONSTERS.DAT", wholeFile());
            ASSERT_EQ(chmod(dir.filePath("MONSTERS.DAT").c_str(), c.file), 0);
            ASSERT_EQ(chmod(dir.path().c_str(), c.directory), 0);
            std::vector<std::string> argv{MENTRY_BINARY, "--remove-line", "2"};
            if (dryRun) argv.push_back("--dry-run");
            const PipeResult run = runWithPipes(asUnprivilegedUser(argv), "", dir.path());
            ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err,
                      "monster-entry: MONSTERS.DAT: " + c.reason + "; nothing was removed\n");
            EXPECT_EQ(dir.readFile("MONSTERS.DAT"), wholeFile());
            EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"MONSTERS.DAT"});
        }
    }
}

// A disk that fills (here a file-size limit that the new file exceeds) stops the removal before
// the file is replaced or its backup kept, and the new file that did not fit is taken away again.
TEST(Remove, ADiskThatFillsLeavesTheFileAsItWas) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", wholeFile());
    const std::string limit = std::to_string(fileWithout(2).size() - 10);
    const PipeResult run = runWithPipes(
        {"prlimit", "--fsize=" + limit + ":" + limit, MENTRY_BINARY, "--remove-line", "2"}, "",
        dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "monster-entry: MONSTERS.DAT: File too large; nothing was removed\n");
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), wholeFile());
    EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"MONSTERS.DAT"});
}

// The README's example on the example file, as it is written there (in a directory of its own).
TEST(Remove, TheReadmeExampleRemovesLooksAndUndoes) {
    TempDir dir;
    const std::string script =
        "set -e; cp \"$1\"/MONSTERS.DAT .; PATH=\"$(dirname \"$0\"):$PATH\"\n"
        "monster-entry --remove Örkki      # removes the monster named Örkki\n"
        "monster-entry --remove-line 2 -n  # shows line 2 (Lohikäärme now)\n"
        "cmp -s MONSTERS.BAK \"$1\"/MONSTERS.DAT && echo backup\n"
        "mv MONSTERS.BAK MONSTERS.DAT      # undoes the last removal\n"
        "cmp \"$1\"/MONSTERS.DAT MONSTERS.DAT && echo undone\n";
    const PipeResult run =
        runWithPipes({"sh", "-c", script, MENTRY_BINARY, MENTRY_EXAMPLES}, "", dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::size_t orkki = run.out.find("\n   2  Örkki  ");
    const std::size_t dragon = run.out.find("\n   2  Lohikäärme  ");
    EXPECT_NE(orkki, std::string::npos) << run.out;
    EXPECT_NE(dragon, std::string::npos) << run.out;
    EXPECT_LT(orkki, dragon);
    EXPECT_TRUE(run.out.ends_with("backup\nundone\n")) << run.out;
}

// On a terminal too: the row in the terminal's character set and its colour, nothing else on the
// screen.
TEST(Remove, OnATerminalTheRowIsShown) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", wholeFile());
    PtyScreen screen({MENTRY_BINARY, "--remove", "Örkki"}, PtyOptions{.workDir = dir.path()});
    EXPECT_EQ(screen.waitExit(), 0);
    EXPECT_EQ(screen.rowText(1), kHeading.substr(0, kHeading.size() - 1));
    EXPECT_EQ(screen.rowText(2), kOrkkiRow.substr(0, kOrkkiRow.size() - 1));
    // The map character in the monster's colour, as --list draws it.
    EXPECT_EQ(screen.cell(2, 25).text, "o");
    EXPECT_FALSE(screen.cell(2, 25).fgDefault);
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), fileWithout(2));
}

}  // namespace
}  // namespace mentry::test
