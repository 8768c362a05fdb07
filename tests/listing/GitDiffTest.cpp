// MONSTERS.DAT kept in git: with the README's .gitattributes line and textconv command, git diff
// shows the changed monster as a row of the table, its letters in UTF-8, instead of the changed
// bytes of code page 437.
#include <gtest/gtest.h>

#include "support/PipeRun.h"
#include "support/TempDir.h"

namespace mentry::test {
namespace {

TEST(GitDiff, ShowsAChangedMonsterAsItsDecodedRow) {
    if (runWithPipes({"git", "--version"}, "").exitCode != 0) GTEST_SKIP() << "no git";
    TempDir repository;
    repository.writeFile("MONSTERS.DAT",
                         "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n"
                         "\x99rkki,\x94rkkiin,\x02,4,10,5,3,1,6,2,7\r\n");
    const std::string script =
        "set -e\n"
        "git init -q .\n"
        "echo 'MONSTERS.DAT diff=monsters -text' > .gitattributes\n"
        "git config diff.monsters.textconv \"$0 --list\"\n"
        "git add . && git commit -qm first\n"
        "printf "
        "'Peikko,peikkoon,P,2,20,12,3,1,6,2,7\\r\\n\\231rkki,\\224rkkiin,\\002,4,90,5,3,1,6,2,"
        "7\\r\\n' > MONSTERS.DAT\n"
        "git diff\n";
    const PipeResult diff =
        runWithPipes({"sh", "-c", script, MENTRY_BINARY}, "", repository.path(),
                     {"GIT_CONFIG_GLOBAL=/dev/null", "GIT_CONFIG_NOSYSTEM=1", "GIT_AUTHOR_NAME=t",
                      "GIT_AUTHOR_EMAIL=t@example.org", "GIT_COMMITTER_NAME=t",
                      "GIT_COMMITTER_EMAIL=t@example.org", "GIT_PAGER=cat", "PAGER=cat"});
    ASSERT_EQ(diff.exitCode, 0) << diff.err;
    EXPECT_NE(diff.out.find("\n-   2  Örkki   örkkiin    ☻      4    10     5"), std::string::npos)
        << diff.out;
    EXPECT_NE(diff.out.find("\n+   2  Örkki   örkkiin    ☻      4    90     5"), std::string::npos)
        << diff.out;
    // The unchanged row is context, not a change.
    EXPECT_NE(diff.out.find("\n    1  Peikko"), std::string::npos) << diff.out;
    EXPECT_EQ(diff.out.find("\n-   1  Peikko"), std::string::npos) << diff.out;
}

}  // namespace
}  // namespace mentry::test
