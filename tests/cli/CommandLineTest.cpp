// The command line of the real program: what each option does, and that a command line it cannot
// read is refused before anything else happens.
#include <gtest/gtest.h>

#include "support/OptionEntries.h"
#include "support/PipeRun.h"
#include "support/TempDir.h"

namespace mentry::test {
namespace {

// Closes each refusal in the table that exits with 2; the rows that exit with 1 name a file that
// is not there and end without it. This string and kAlone must stay above kOptionCases: objects at
// namespace scope in one file are built in the order of their definitions, and the rows copy both.
const std::string kTry = "Try 'monster-entry --help' for more information.\n";
const std::string kAlone =
    "monster-entry: --export and --import go alone, without --list, a removal, an edit or each "
    "other\n";

// One run of the program and what it must give. Standard error is compared whole, standard output
// only by its start, so the help can grow without a change here. An empty outStart is stricter: it
// demands that nothing at all was written.
struct OptionCase {
    std::vector<std::string> arguments;
    int exitCode;
    std::string outStart;  // what standard output starts with
    std::string err;
};

// Several rows differ only in order or spelling, to pin down how arguments are read. An unknown
// option before --help is refused, while an extra operand before it still gets the help. An option
// that needs a value takes the next word whatever it looks like, so --remove --help gets as far as
// the missing data file. A shortened name must fit one option: --he is enough for --help, but
// --rem fits two and is refused. The full name --remove is accepted although --remove-line starts
// with it too.
const OptionCase kOptionCases[] = {
    {{"--help"}, 0, "Usage: monster-entry [OPTION]\n", ""},
    {{"-h"}, 0, "Usage: monster-entry [OPTION]\n", ""},
    {{"--he"}, 0, "Usage: monster-entry [OPTION]\n", ""},
    {{"-hV"}, 0, "Usage: monster-entry [OPTION]\n", ""},
    {{"--list", "--help"}, 0, "Usage: monster-entry [OPTION]\n", ""},
    {{"extra", "--help"}, 0, "Usage: monster-entry [OPTION]\n", ""},
    {{"--version"}, 0, "monster-entry " MENTRY_VERSION "\nCopyright (C) 2026", ""},
    {{"-V"}, 0, "monster-entry " MENTRY_VERSION "\n", ""},
    {{"--vers"}, 0, "monster-entry " MENTRY_VERSION "\n", ""},
    {{"--bogus"}, 2, "", "monster-entry: unrecognized option '--bogus'\n" + kTry},
    {{"--bogus", "--help"}, 2, "", "monster-entry: unrecognized option '--bogus'\n" + kTry},
    {{"--help=yes"}, 2, "", "monster-entry: option '--help' doesn't allow an argument\n" + kTry},
    {{"-x"}, 2, "", "monster-entry: invalid option -- 'x'\n" + kTry},
    {{"-l"}, 2, "", "monster-entry: invalid option -- 'l'\n" + kTry},
    {{"monsters"}, 2, "", "monster-entry: extra operand 'monsters'\n" + kTry},
    {{"--list", "old.dat"}, 1, "", "monster-entry: old.dat: No such file or directory\n"},
    {{"--list", "a.dat", "b.dat"}, 2, "", "monster-entry: extra operand 'b.dat'\n" + kTry},
    {{"--remove", "x", "a.dat"}, 2, "", "monster-entry: extra operand 'a.dat'\n" + kTry},
    {{"--edit", "x", "a.dat"}, 2, "", "monster-entry: extra operand 'a.dat'\n" + kTry},
    {{"--export", "old.dat"}, 1, "", "monster-entry: old.dat: No such file or directory\n"},
    {{"--export", "a.dat", "b.dat"}, 2, "", "monster-entry: extra operand 'b.dat'\n" + kTry},
    {{"--import", "x.csv", "a.dat"}, 2, "", "monster-entry: extra operand 'a.dat'\n" + kTry},
    {{"-"}, 2, "", "monster-entry: extra operand '-'\n" + kTry},
    {{"--", "--help"}, 2, "", "monster-entry: extra operand '--help'\n" + kTry},
    {{"--list"}, 1, "", "monster-entry: MONSTERS.DAT: No such file or directory\n"},
    {{"--remove"}, 2, "", "monster-entry: option '--remove' requires an argument\n" + kTry},
    {{"--remove-line"},
     2,
     "",
     "monster-entry: option '--remove-line' requires an argument\n" + kTry},
    {{"--remove", "Peikko", "Orkki"}, 2, "", "monster-entry: extra operand 'Orkki'\n" + kTry},
    {{"--remove-line", "x"}, 2, "", "monster-entry: invalid line number 'x'\n" + kTry},
    {{"--remove-line=0"}, 2, "", "monster-entry: invalid line number '0'\n" + kTry},
    {{"--rem", "x"},
     2,
     "",
     "monster-entry: option '--rem' is ambiguous; possibilities: '--remove' '--remove-line'\n" +
         kTry},
    {{"--remove", "x", "--remove-line", "1"},
     2,
     "",
     "monster-entry: only one line is removed at a time\n" + kTry},
    {{"--list", "--remove", "x"},
     2,
     "",
     "monster-entry: --list and a removal cannot be asked for together\n" + kTry},
    {{"-n"},
     2,
     "",
     "monster-entry: --dry-run goes with --remove, --remove-line, --edit, --edit-line or "
     "--import\n" +
         kTry},
    {{"--dry-run", "--list"},
     2,
     "",
     "monster-entry: --dry-run goes with --remove, --remove-line, --edit, --edit-line or "
     "--import\n" +
         kTry},
    {{"--edit"}, 2, "", "monster-entry: option '--edit' requires an argument\n" + kTry},
    {{"--edit-line", "x"}, 2, "", "monster-entry: invalid line number 'x'\n" + kTry},
    {{"--e", "x"},
     2,
     "",
     "monster-entry: option '--e' is ambiguous; possibilities: '--edit' '--edit-line' "
     "'--export'\n" +
         kTry},
    {{"--edit", "x", "--edit-line", "1"},
     2,
     "",
     "monster-entry: only one line is edited at a time\n" + kTry},
    {{"--edit", "x", "--list"},
     2,
     "",
     "monster-entry: --list and an edit cannot be asked for together\n" + kTry},
    {{"--edit=x", "--remove-line=1"},
     2,
     "",
     "monster-entry: an edit and a removal cannot be asked for together\n" + kTry},
    {{"--edit", "Peikko", "Orkki"}, 2, "", "monster-entry: extra operand 'Orkki'\n" + kTry},
    {{"--edit-l", "1"},
     1,
     "",
     "monster-entry: MONSTERS.DAT: No such file or directory; nothing was created; nothing was "
     "changed\n"},
    {{"--remove", "--help"},
     1,
     "",
     "monster-entry: MONSTERS.DAT: No such file or directory; nothing was created; nothing was "
     "removed\n"},
    {{"-n", "--remove", "x", "-h"}, 0, "Usage: monster-entry [OPTION]\n", ""},
    {{"--import"}, 2, "", "monster-entry: option '--import' requires an argument\n" + kTry},
    {{"--import="}, 2, "", "monster-entry: --import needs the name of a file\n" + kTry},
    {{"--format", "json"}, 2, "", "monster-entry: --format goes with --export\n" + kTry},
    {{"--list", "--format=csv"}, 2, "", "monster-entry: --format goes with --export\n" + kTry},
    {{"--export", "--format=xml"},
     2,
     "",
     "monster-entry: invalid format 'xml' (csv or json)\n" + kTry},
    {{"--export", "-n"},
     2,
     "",
     "monster-entry: --dry-run goes with --remove, --remove-line, --edit, --edit-line or "
     "--import\n" +
         kTry},
    {{"--export", "--list"}, 2, "", kAlone + kTry},
    {{"--import", "x.csv", "--export"}, 2, "", kAlone + kTry},
    {{"--import", "x.csv", "--remove", "x"}, 2, "", kAlone + kTry},
    {{"--remove-line", "1", "--export"}, 2, "", kAlone + kTry},
    {{"--edit", "x", "--import", "x.csv"}, 2, "", kAlone + kTry},
    {{"--export"}, 1, "", "monster-entry: MONSTERS.DAT: No such file or directory\n"},
    {{"--imp", "x.csv"}, 1, "", "monster-entry: x.csv: No such file or directory\n"},
};

TEST(CommandLine, EachOptionAndEachRefusalWithoutTouchingTheDataFile) {
    for (const OptionCase& c : kOptionCases) {
        std::string shown;
        for (const std::string& argument : c.arguments)
            shown += " " + argument;
        SCOPED_TRACE("monster-entry" + shown);
        // A new directory for each row: the messages about missing files hold only while it is
        // empty, and a file written by one row must not reach the next.
        TempDir dir;
        std::vector<std::string> argv{MENTRY_BINARY};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        // Answers are there in case the dialogue runs by mistake: it would then write the file.
        const PipeResult run =
            runWithPipes(argv, "Peikko\npeikkoon\nP2\n20\n12\n3\n1\n6\n2\n7\n", dir.path());
        EXPECT_EQ(run.exitCode, c.exitCode);
        if (c.outStart.empty()) {
            EXPECT_EQ(run.out, "");
        } else {
            // Output shorter than outStart is no special case: substr stops at the end of the
            // text, so the comparison fails and shows what did come out.
            EXPECT_EQ(run.out.substr(0, c.outStart.size()), c.outStart);
        }
        EXPECT_EQ(run.err, c.err);
        // Holds for the rows that succeed and for those that fail on a missing file too: neither a
        // removal nor an edit may create the data file it did not find.
        EXPECT_FALSE(dir.exists("MONSTERS.DAT"));
    }
}

TEST(CommandLine, HelpListsEveryOptionAndExitStatusAndTheManual) {
    const PipeResult run = runWithPipes({MENTRY_BINARY, "--help"}, "");
    for (const std::string& option : optionEntries())
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    // The statuses are looked for with the line break and the two blanks before them, so that a
    // digit somewhere else in the help does not count as an entry.
    for (const char* part : {"MONSTERS.BAK", "Exit status:", "\n  0 ", "\n  1 ", "\n  2 ",
                             "\n  130 ", "man monster-entry"}) {
        EXPECT_NE(run.out.find(part), std::string::npos) << part;
    }
    const PipeResult version = runWithPipes({MENTRY_BINARY, "--version"}, "");
    EXPECT_NE(version.out.find("\nLicense MIT"), std::string::npos) << version.out;
}

// An 80-column terminal shows each line whole, without a wrap in the middle of a word.
TEST(CommandLine, HelpKeepsEveryLineWithin79Columns) {
    const PipeResult run = runWithPipes({MENTRY_BINARY, "--help"}, "");
    // A run that failed may have printed nothing, and the loop below checks nothing on empty
    // output.
    ASSERT_EQ(run.exitCode, 0);
    std::size_t start = 0;
    while (start < run.out.size()) {
        const std::size_t end = run.out.find('\n', start);
        // This has to end the test, not just note a failure: with npos as the end, end + 1 wraps
        // to 0 and the loop would start again from the first line without end.
        ASSERT_NE(end, std::string::npos) << "the last line has no line end";
        const std::string line = run.out.substr(start, end - start);
        // size() counts bytes, which equals columns only while each character of the help is one
        // byte wide. The line end is not part of the count.
        EXPECT_LE(line.size(), 79u) << line;
        start = end + 1;
    }
}

// The double dash ends the options and leaves no operand behind it, so the program asks its
// questions as if started with no arguments. Ten answers become eleven fields, because the third
// one, P2, is stored as P and 2 with a comma between them.
TEST(CommandLine, DoubleDashAloneRunsTheDialogue) {
    TempDir dir;
    const PipeResult run = runWithPipes(
        {MENTRY_BINARY, "--"}, "Peikko\npeikkoon\nP2\n20\n12\n3\n1\n6\n2\n7\n", dir.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n");
}

// Output that cannot be written must not pass for success. The two redirections fail for different
// reasons: /dev/full takes the open but refuses each write for lack of space, while >&- starts the
// program with no standard output at all. The message must carry the system's own reason in each
// case.
TEST(CommandLine, HelpOrVersionToAFullOrClosedOutputIsAnError) {
    struct Case {
        const char* redirection;
        const char* reason;
    };
    for (const char* option : {"--help", "--version"}) {
        for (const Case& c :
             {Case{">/dev/full", "No space left on device"}, Case{">&-", "Bad file descriptor"}}) {
            SCOPED_TRACE(std::string(option) + " " + c.redirection);
            // The word after the script becomes $0, so the path of the binary reaches the shell as
            // an argument and needs no quoting of its own inside the script. With exec the program
            // takes the shell's place, and the exit status read below is the program's own.
            const std::string script = std::string("exec \"$0\" ") + option + " " + c.redirection;
            const PipeResult run = runWithPipes({"sh", "-c", script, MENTRY_BINARY}, "");
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.err, std::string("monster-entry: write error: ") + c.reason + "\n");
        }
    }
}

}  // namespace
}  // namespace mentry::test
