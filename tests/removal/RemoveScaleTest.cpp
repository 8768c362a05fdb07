// A removal from a large file: memory that does not grow with the file, holes kept as holes, the
// closest names ranked with the lock given back, and the distance they are ranked by.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <sstream>

#include "removal/LineChoice.h"
#include "removal/RemovalRun.h"
#include "support/Sanitizers.h"
#include "support/Tracing.h"

namespace mentry::test {
namespace {

std::string numberedLines(std::size_t count) {
    std::string file;
    for (std::size_t i = 0; i < count; ++i)
        file += "Peikko" + std::to_string(i) + ",peikkoon,P,2,20,12,3,1,6,2,7\r\n";
    return file;
}

// 300,000 lines (12 MB) in an address space of 32 MiB: a removal that held the file, or a model
// of each line, could not run at all.
TEST(RemoveScale, ALargeFileIsRemovedFromInMemoryThatDoesNotGrowWithIt) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers reserve more address space than any limit";
    TempDir dir;
    const std::string file = numberedLines(300000);
    dir.writeFile("MONSTERS.DAT", file);
    for (const std::vector<std::string>& request :
         {std::vector<std::string>{"--remove", "Peikko150000"},
          std::vector<std::string>{"--remove-line", "299999"},
          std::vector<std::string>{"--remove", "Peikko-1"}}) {
        std::vector<std::string> argv{"prlimit", "--as=" + std::to_string(32 << 20), MENTRY_BINARY};
        argv.insert(argv.end(), request.begin(), request.end());
        const PipeResult run = runWithPipes(argv, "", dir.path());
        EXPECT_EQ(run.exitCode, request[1] == "Peikko-1" ? 1 : 0) << request[1] << run.err;
    }
    const std::string once = "Peikko150000,peikkoon,P,2,20,12,3,1,6,2,7\r\n";
    std::string expected = file;
    expected.erase(expected.find(once), once.size());
    // Line 299,999 once line 150,001 has gone.
    const std::string last = "Peikko299999,peikkoon,P,2,20,12,3,1,6,2,7\r\n";
    expected.erase(expected.find(last), last.size());
    EXPECT_TRUE(dir.readFile("MONSTERS.DAT") == expected);  // 12 MB: no difference printed
}

std::size_t blocksOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0);
    return std::size_t(status.st_blocks);
}

// A file of 64 MiB that is mostly a hole stays one, in the new file and in the backup.
TEST(RemoveScale, TheHolesOfASparseFileStayHoles) {
    TempDir dir;
    const std::string path = dir.filePath("MONSTERS.DAT");
    const std::string first = kLines[0];
    const std::string tail = "\r\n" + kLines[1];
    {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(pwrite(fd, first.data(), first.size(), 0), ssize_t(first.size()));
        ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), 64 << 20), ssize_t(tail.size()));
        close(fd);
    }
    if (blocksOf(path) > 1024) GTEST_SKIP() << "this file system keeps no holes";
    const PipeResult run = runIn(dir, {"--remove-line", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(std::size_t(status.st_size), (64u << 20) - first.size() + tail.size());
    EXPECT_LT(blocksOf(path), 1024u);  // 512 KiB at most, against 64 MiB written out
    EXPECT_LT(blocksOf(dir.filePath("MONSTERS.BAK")), 1024u);
    // The bytes after the hole moved with it, the hole reads as zeros.
    const std::string now = dir.readFile("MONSTERS.DAT");
    EXPECT_TRUE(now.ends_with(tail));
    EXPECT_EQ(now.find_first_not_of('\0'), now.size() - tail.size());
}

// The closest names are looked for after the lock is given back, so that a dialogue that waits
// to write its line need not wait for them: the lock's release comes before the second reading.
TEST(RemoveScale, TheClosestNamesAreRankedWithTheLockGivenBack) {
    if (!straceCanTrace()) GTEST_SKIP() << "strace cannot trace here";
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", wholeFile());
    const PipeResult run = runWithPipes({"strace", "-qq", "-o", dir.filePath("calls"), "-e",
                                         "trace=flock,pread64", MENTRY_BINARY, "--remove", "Pekko"},
                                        "", dir.path(), {"ASAN_OPTIONS=detect_leaks=0"});
    EXPECT_EQ(run.exitCode, 1);
    std::vector<std::string> calls;
    std::istringstream lines(dir.readFile("calls"));
    for (std::string line; std::getline(lines, line);)
        calls.push_back(line.find("LOCK_UN") != std::string::npos ? "unlock"
                                                                  : line.substr(0, line.find('(')));
    const auto unlock = std::find(calls.begin(), calls.end(), "unlock");
    ASSERT_NE(unlock, calls.end()) << dir.readFile("calls");
    EXPECT_NE(std::find(unlock, calls.end(), "pread64"), calls.end()) << dir.readFile("calls");
}

struct DistanceCase {
    std::string from;
    std::string to;
    std::size_t distance;
};

// The whole edit table, letter case aside for ASCII: what the word-wise count must agree with.
std::size_t tableDistance(const std::string& from, const std::string& to) {
    auto same = [](char a, char b) { return std::toupper(a) == std::toupper(b); };
    std::vector<std::size_t> row(to.size() + 1);
    for (std::size_t j = 0; j <= to.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= from.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= to.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min(
                {above + 1, row[j - 1] + 1, diagonal + (same(from[i - 1], to[j - 1]) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[to.size()];
}

TEST(RemoveScale, TheNameDistanceCountsEditsLetterCaseAside) {
    const DistanceCase cases[] = {
        {"Peikko", "Peikko", 0},
        {"Peikko", "peikko", 0},
        {"orkki", "\x99rkki", 1},
        {"\x94rkki", "\x99rkki", 0},
        {"Peikko", "Peikko1", 1},
        {"Pekko", "Peikko", 1},
        {"kitten", "sitting", 3},
        {"abcdef", "badcfe", 4},
        {"", "abc", 3},
        {"abc", "", 3},
        {"Lohik\x84\x84rme", "Orkki", 8},
        {std::string(70, 'a'), std::string(70, 'a') + "b", 1},
        {std::string(130, 'x'), std::string(64, 'x') + "y" + std::string(65, 'x'), 1},
    };
    for (const DistanceCase& c : cases) {
        EXPECT_EQ(removal::NameDistance(c.from).to(c.to), c.distance) << c.from << " " << c.to;
        EXPECT_EQ(removal::NameDistance(c.to).to(c.from), c.distance) << "the other way";
    }
}

// Names of a few letters, across the 64-byte words of the count and beyond.
TEST(RemoveScale, TheNameDistanceAgreesWithTheWholeTableOnNamesOfAnyLength) {
    std::uint64_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return std::size_t(seed >> 33);
    };
    auto name = [&](std::size_t length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += "abAB"[next() % 4];
        return text;
    };
    for (int round = 0; round < 300; ++round) {
        const std::string from = name(next() % 200);
        const std::string to = name(next() % 200);
        ASSERT_EQ(removal::NameDistance(from).to(to), tableDistance(from, to)) << from << " " << to;
    }
}

}  // namespace
}  // namespace mentry::test
