// Who may use MONSTERS.DAT after a removal, and which names a removal follows or refuses: the
// group, mode, access control list and extended attributes kept or the removal refused; links
// planted in a shared directory; a backup that would be the file itself; hard links; a directory
// that may be written but not read; a backup name that a directory holds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "program/MonsterRun.h"
#include "removal/RemovalRun.h"
#include "support/BoundSocket.h"
#include "support/Tracing.h"

namespace mentry::test {
namespace {

constexpr uid_t kOwner = 1001;    // the file's owner
constexpr uid_t kRemover = 1002;  // another user in the file's group
constexpr gid_t kShared = 2000;   // the group both are in
constexpr gid_t kOther = 2001;    // a group the remover is not in

const std::vector<std::string> kBothFiles = {"MONSTERS.BAK", "MONSTERS.DAT"};

// `argv` run as `user`, in the groups given.
std::vector<std::string> asUser(uid_t user, const std::string& groups,
                                std::vector<std::string> argv) {
    std::vector<std::string> wrapped{"setpriv", "--reuid=" + std::to_string(user),
                                     "--regid=" + std::to_string(user),
                                     groups.empty() ? "--clear-groups" : "--groups=" + groups};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    return wrapped;
}

// An access control list that lets one more user write: owner rw, user 1003 rw, group rw, mask
// rw, others r, in the form the kernel keeps it.
std::string accessList() {
    std::string list("\x02\0\0\0", 4);
    auto entry = [&list](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
        list.append(reinterpret_cast<const char*>(&tag), 2);
        list.append(reinterpret_cast<const char*>(&perm), 2);
        list.append(reinterpret_cast<const char*>(&id), 4);
    };
    entry(0x01, 6, 0xFFFFFFFF);
    entry(0x02, 6, 1003);
    entry(0x04, 6, 0xFFFFFFFF);
    entry(0x10, 6, 0xFFFFFFFF);
    entry(0x20, 4, 0xFFFFFFFF);
    return list;
}

std::string attribute(const std::string& path, const char* name) {
    char value[256];
    const ssize_t size = getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? "none" : std::string(value, std::size_t(size));
}

struct stat statusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status;
}

// A group-shared file, removed from by another member of the group: the new file is the
// remover's, in the same group, with the same mode, list and attributes, so the owner may still
// write it.
TEST(RemoveAccess, AnotherMemberOfTheGroupKeepsTheFileSharedWithEverythingItHad) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make the owners";
    TempDir dir;
    ASSERT_EQ(chown(dir.path().c_str(), 0, kShared), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0775), 0);
    const std::string path = dir.filePath("MONSTERS.DAT");
    dir.writeFile("MONSTERS.DAT", wholeFile());
    ASSERT_EQ(chown(path.c_str(), kOwner, kShared), 0);
    ASSERT_EQ(chmod(path.c_str(), 0664), 0);
    if (setxattr(path.c_str(), "user.game", "dungeon", 7, 0) != 0)
        GTEST_SKIP() << "no extended attributes here: " << std::strerror(errno);
    const std::string list = accessList();
    if (setxattr(path.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) != 0)
        GTEST_SKIP() << "no access control lists here: " << std::strerror(errno);
    const PipeResult run = runWithPipes(
        asUser(kRemover, std::to_string(kShared), {MENTRY_BINARY, "--remove", "Örkki"}), "",
        dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), fileWithout(2));
    const struct stat now = statusOf(path);
    EXPECT_EQ(now.st_uid, kRemover);
    EXPECT_EQ(now.st_gid, kShared);
    EXPECT_EQ(now.st_mode & 07777, 0664u);
    EXPECT_EQ(attribute(path, "user.game"), "dungeon");
    EXPECT_EQ(attribute(path, "system.posix_acl_access"), list);
    // The owner goes on writing, as a dialogue would.
    const PipeResult owner = runWithPipes(
        asUser(kOwner, std::to_string(kShared), {"sh", "-c", "echo x >> MONSTERS.DAT"}), "",
        dir.path());
    EXPECT_EQ(owner.exitCode, 0) << owner.err;
    // The backup is the old file itself, its owner and all.
    EXPECT_EQ(statusOf(dir.filePath("MONSTERS.BAK")).st_uid, kOwner);
    EXPECT_EQ(dir.readFile("MONSTERS.BAK"), wholeFile());
}

// A group that the user is not in cannot be given to the new file: refused before anything is
// written, and the dry run says the same.
TEST(RemoveAccess, AGroupThatCannotBeKeptIsRefusedBeforeAnythingIsWritten) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make the owners";
    for (const bool dryRun : {false, true}) {
        TempDir dir;
        ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
        const std::string path = dir.filePath("MONSTERS.DAT");
        dir.writeFile("MONSTERS.DAT", wholeFile());
        ASSERT_EQ(chown(path.c_str(), kOwner, kOther), 0);
        ASSERT_EQ(chmod(path.c_str(), 0666), 0);
        std::vector<std::string> argv{MENTRY_BINARY, "--remove-line", "2"};
        if (dryRun) argv.push_back("-n");
        const PipeResult run =
            runWithPipes(asUser(kRemover, std::to_string(kShared), argv), "", dir.path());
        EXPECT_EQ(run.exitCode, 1) << dryRun;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err,
                  "monster-entry: MONSTERS.DAT: its group 2001 cannot be kept (Operation not "
                  "permitted: this user is not in that group) in a new file; nothing was "
                  "removed\n");
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), wholeFile());
        EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"MONSTERS.DAT"});
        EXPECT_EQ(statusOf(path).st_gid, kOther);
    }
}

// In a sticky directory that everyone may write to, a link is followed only when it is the
// user's own or the directory owner's: another user's link could aim the removal at any file.
TEST(RemoveAccess, ALinkOfAnotherUserInASharedStickyDirectoryIsNotFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to own the links";
    struct Case {
        uid_t linkOwner;
        uid_t directoryOwner;
        bool followed;
    };
    // Run as root: root's own link, another user's, and one of the directory's owner.
    for (const Case c : {Case{0, 0, true}, Case{kOwner, 0, false}, Case{kOwner, kOwner, true}}) {
        SCOPED_TRACE(std::to_string(c.linkOwner) + " in " + std::to_string(c.directoryOwner));
        TempDir outside;
        outside.writeFile("MONSTERS.DAT", wholeFile());
        TempDir shared;
        ASSERT_EQ(chown(shared.path().c_str(), c.directoryOwner, 0), 0);
        ASSERT_EQ(chmod(shared.path().c_str(), 01777), 0);
        const std::string link = shared.filePath("MONSTERS.DAT");
        ASSERT_EQ(symlink(outside.filePath("MONSTERS.DAT").c_str(), link.c_str()), 0);
        ASSERT_EQ(lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        const PipeResult run = runIn(shared, {"--remove-line", "1"});
        if (c.followed) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(outside.readFile("MONSTERS.DAT"), fileWithout(1));
            continue;
        }
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err,
                  "monster-entry: MONSTERS.DAT: the symbolic link MONSTERS.DAT belongs to another "
                  "user in a directory that everyone may write to; it is not followed; nothing "
                  "was removed\n");
        EXPECT_EQ(outside.readFile("MONSTERS.DAT"), wholeFile());
        EXPECT_EQ(entriesOf(outside), std::vector<std::string>{"MONSTERS.DAT"});
    }
}

// GAME.BAK's backup would be GAME.BAK: the step that keeps the old file would lose it.
TEST(RemoveAccess, AFileWithTheBackupsNameIsRefused) {
    TempDir dir;
    dir.writeFile("GAME.BAK", wholeFile());
    ASSERT_EQ(symlink("GAME.BAK", dir.filePath("MONSTERS.DAT").c_str()), 0);
    const PipeResult run = runIn(dir, {"--remove-line", "2"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "monster-entry: MONSTERS.DAT: it is GAME.BAK, the name its backup would have; "
              "nothing was removed\n");
    EXPECT_EQ(dir.readFile("GAME.BAK"), wholeFile());
    EXPECT_EQ(entriesOf(dir), (std::vector<std::string>{"GAME.BAK", "MONSTERS.DAT"}));
}

// The other name of a file with two keeps the old contents, and the run says so.
TEST(RemoveAccess, AFileWithAnotherNameSaysThatTheOtherKeepsTheOldContents) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", wholeFile());
    ASSERT_EQ(link(dir.filePath("MONSTERS.DAT").c_str(), dir.filePath("copy.dat").c_str()), 0);
    const PipeResult run = runIn(dir, {"--remove-line", "2"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err,
              "monster-entry: MONSTERS.DAT: it has 2 names (hard links); the others keep the "
              "old contents\nmonster-entry: the previous file is kept as MONSTERS.BAK\n");
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), fileWithout(2));
    EXPECT_EQ(dir.readFile("copy.dat"), wholeFile());
}

// The dry run makes every check that the removal makes: here, the backup's name is taken by a
// directory, which no file can be renamed over.
TEST(RemoveAccess, ABackupNameThatADirectoryHoldsIsRefusedByTheDryRunToo) {
    for (const bool dryRun : {true, false}) {
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", wholeFile());
        ASSERT_EQ(mkdir(dir.filePath("MONSTERS.BAK").c_str(), 0755), 0);
        std::vector<std::string> arguments{"--remove-line", "2"};
        if (dryRun) arguments.push_back("-n");
        const PipeResult run = runIn(dir, arguments);
        EXPECT_EQ(run.exitCode, 1) << dryRun;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err,
                  "monster-entry: MONSTERS.DAT: MONSTERS.BAK is a directory, which its backup "
                  "cannot replace; nothing was removed\n");
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), wholeFile());
        EXPECT_EQ(entriesOf(dir), kBothFiles);
    }
}

// A socket is no data file, as a FIFO or a directory is not.
TEST(RemoveAccess, ASocketIsNoRegularFile) {
    TempDir dir;
    const BoundSocket socket(dir.filePath("MONSTERS.DAT"));
    const PipeResult run = runIn(dir, {"--remove-line", "1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "monster-entry: MONSTERS.DAT: not a regular file; nothing was removed\n");
}

// A directory that may be written and searched but not read (0333), where the dialogue and a
// copy-and-rename by hand work: the replacement needs no reading of it.
TEST(RemoveAccess, ADirectoryThatMayBeWrittenButNotReadTakesTheRemoval) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", wholeFile());
    // The user's own file, so that its owner and group can be kept.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(dir.filePath("MONSTERS.DAT").c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(chmod(dir.path().c_str(), 0333), 0);
    const PipeResult run =
        runWithPipes(asUnprivilegedUser({MENTRY_BINARY, "--remove-line", "2"}), "", dir.path());
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), fileWithout(2));
    EXPECT_EQ(dir.readFile("MONSTERS.BAK"), wholeFile());
}

// Once the new file has its name, a directory whose fsync fails changes nothing a run can see:
// the removal stands (a retry would take out another line) and says what a crash could undo.
TEST(RemoveAccess, TheLastDirectorySynchronisationFailingLeavesTheRemovalStanding) {
    if (!straceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", wholeFile());
    // The new file's fsync, the old one's, the directory's after the backup, after the file.
    const PipeResult run =
        runWithPipes({"strace", "-qq", "-o", "/dev/null", "-e", "inject=fsync:error=EIO:when=4",
                      MENTRY_BINARY, "--remove-line", "2"},
                     "", dir.path(), {"ASAN_OPTIONS=detect_leaks=0"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err,
              "monster-entry: MONSTERS.DAT: the file was replaced, but its directory could not be "
              "put on the disk (Input/output error): after a crash the old file may be back\n"
              "monster-entry: the previous file is kept as MONSTERS.BAK\n");
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), fileWithout(2));
    EXPECT_EQ(dir.readFile("MONSTERS.BAK"), wholeFile());
}

// Where no second name of the file can be made (a file system without links, here the link
// refused), the backup is a copy of the old file, with its mode.
TEST(RemoveAccess, WithoutLinksTheBackupIsACopy) {
    if (!straceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", wholeFile());
    ASSERT_EQ(chmod(dir.filePath("MONSTERS.DAT").c_str(), 0640), 0);
    const ino_t old = statusOf(dir.filePath("MONSTERS.DAT")).st_ino;
    const PipeResult run =
        runWithPipes({"strace", "-qq", "-o", "/dev/null", "-e", "inject=linkat:error=EPERM",
                      MENTRY_BINARY, "--remove-line", "2"},
                     "", dir.path(), {"ASAN_OPTIONS=detect_leaks=0"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), fileWithout(2));
    EXPECT_EQ(dir.readFile("MONSTERS.BAK"), wholeFile());
    const struct stat backup = statusOf(dir.filePath("MONSTERS.BAK"));
    EXPECT_NE(backup.st_ino, old);
    EXPECT_EQ(backup.st_mode & 07777, 0640u);
    EXPECT_EQ(entriesOf(dir), kBothFiles);
}

}  // namespace
}  // namespace mentry::test
