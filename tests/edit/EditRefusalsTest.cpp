// A file that the edit could not put its new line into is refused before the first question,
// with the reason, so that no answer is typed for nothing; the file stays as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "program/MonsterRun.h"
#include "removal/RemovalRun.h"

namespace mentry::test {
namespace {

// Run as an unprivileged user: root may write anywhere.
TEST(EditRefusals, AFileOrDirectoryThatMayNotBeChangedIsRefusedBeforeTheQuestions) {
    for (const UnchangeablePlace& c : kUnchangeablePlaces) {
        SCOPED_TRACE(c.reason);
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", wholeFile());
        ASSERT_EQ(chmod(dir.filePath("MONSTERS.DAT").c_str(), c.file), 0);
        ASSERT_EQ(chmod(dir.path().c_str(), c.directory), 0);
        const PipeResult run = runWithPipes(asUnprivilegedUser({MENTRY_BINARY, "--edit-line", "2"}),
                                            "Urkki\n\n\n\n\n\n\n\n\n\n\n", dir.path());
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "monster-entry: MONSTERS.DAT: " + c.reason + "; nothing was changed\n");
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), wholeFile());
        EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"MONSTERS.DAT"});
    }
}

// A dry run replaces nothing: a directory that the edit could not replace the file in does not
// stop it.
TEST(EditRefusals, ADryRunInADirectoryThatMayNotBeChangedGoesThrough) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", wholeFile());
    ASSERT_EQ(chmod(dir.filePath("MONSTERS.DAT").c_str(), 0666), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    const PipeResult run =
        runWithPipes(asUnprivilegedUser({MENTRY_BINARY, "--dry-run", "--edit-line", "2"}),
                     "Urkki\n\n\n\n\n\n\n\n\n\n\n", dir.path());
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("   2  Urkki  \xc3\xb6rkkiin"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "monster-entry: --dry-run: MONSTERS.DAT was not changed\n");
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), wholeFile());
}

// A line with a field too many or too few is no monster line, even when the fields there are
// would each pass.
TEST(EditRefusals, ALineWithoutElevenFieldsIsNoMonsterLine) {
    const std::string file =
        "Peikko,peikkoon,P,2,20,12,3,1,6,2,7,9\r\nHiisi,hiiteen,H,3,1,1,1,1,1,1\r\n";
    for (const char* line : {"1", "2"}) {
        SCOPED_TRACE(line);
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", file);
        const PipeResult run = runWithPipes({MENTRY_BINARY, "--edit-line", line},
                                            "Urkki\n\n\n\n\n\n\n\n\n\n\n", dir.path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "monster-entry: MONSTERS.DAT: line " + std::string(line) +
                               " is not a monster line (--list says why); nothing was changed; "
                               "--remove-line " +
                               line + " takes it out\n");
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), file);
    }
}

}  // namespace
}  // namespace mentry::test
