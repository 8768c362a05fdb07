// `monster-entry --list` and `--names` on a line longer than the piece of the file held at a
// time: checked and shown as a line held whole is, a field longer than any answer reported and
// shown cut, and memory the same for a line of any length.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/PipeRun.h"
#include "support/Sanitizers.h"
#include "support/TempDir.h"

namespace mentry::test {
namespace {

const std::string kPeikko = "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n";

// A line whose name is `nameBytes` of N, with four CRs inside the inflected name and two fields
// too many.
std::string lineWithName(std::size_t nameBytes) {
    return std::string(nameBytes, 'N') + ",inf\rla\rb\rc\rd,O,2,20,12,3,1,6,2,7,extra,more\r\n";
}

// Held whole (a short name) or gathered a piece at a time (a name of 300,000 bytes), the line
// gets the same reports; only the name longer than an answer is said to be so, and shown cut.
TEST(ListALongLine, IsCheckedAndShownAsALineHeldWhole) {
    for (const std::size_t name : {std::size_t{10}, std::size_t{300'000}}) {
        SCOPED_TRACE(std::to_string(name) + " bytes of name");
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", lineWithName(name) + kPeikko);
        const PipeResult run = runWithPipes({MENTRY_BINARY, "--list"}, "", dir.path());
        EXPECT_EQ(run.exitCode, 1);
        auto column = [&](std::size_t after) {
            return "MONSTERS.DAT:1: a CR inside the line, column " + std::to_string(name + after) +
                   "\n";
        };
        std::string reports = column(5) + column(8) + column(10) +
                              "MONSTERS.DAT:1: 1 more CR inside the line\n"
                              "MONSTERS.DAT:1: 13 fields, not 11\n";
        if (name > 255) {
            reports += "MONSTERS.DAT:1: the name is " + std::to_string(name) +
                       " bytes, longer than the 255 of an answer\n";
        }
        EXPECT_EQ(run.err, reports);
        const std::string shownName = name > 255 ? std::string(254, 'N') + "…" : "NNNNNNNNNN";
        const std::size_t row = run.out.find('\n') + 1;
        const std::string shownRow = "   1  " + shownName + "  inf♪la♪b♪c♪d  O";
        EXPECT_EQ(run.out.substr(row, shownRow.size()), shownRow);
        EXPECT_NE(run.out.find("\n   2  Peikko  "), std::string::npos);
    }
}

// A map key that is a comma (the comma key, or Alt+Z after its zero byte) makes one part more of
// the line; gathered a piece at a time, the line still keeps the field after the last comma.
TEST(ListALongLine, KeepsItsLastFieldAfterAMapKeyThatIsAComma) {
    for (const std::string& key : {std::string(","), std::string("\0,", 2)}) {
        SCOPED_TRACE(key.size() == 1 ? "the comma key" : "Alt+Z");
        TempDir dir;
        dir.writeFile("MONSTERS.DAT",
                      std::string(300'000, 'N') + ",inf," + key + ",2,20,12,3,1,6,2,9\r\n");
        const PipeResult run = runWithPipes({MENTRY_BINARY, "--list"}, "", dir.path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err,
                  "MONSTERS.DAT:1: the name is 300000 bytes, longer than the 255 of an answer\n");
        EXPECT_NE(run.out.find("     6     2   9\n"), std::string::npos) << run.out;
    }
}

// A 100 MB name, most of it a hole in the file: once 425 MB of memory.
TEST(ListALongLine, TakesNoMoreMemoryThanAShortOne) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers reserve address space of their own";
    TempDir dir;
    const std::string head = kPeikko + "Pitk";
    const std::string tail = ",pitk\x84\x84n,L,2,1,1,1,1,1,1,1\r\n" + kPeikko;
    const std::size_t name = 100'000'000;
    {
        const int fd = ::open(dir.filePath("MONSTERS.DAT").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0), ssize_t(head.size()));
        const off_t tailAt = off_t(kPeikko.size() + name);
        ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), tailAt), ssize_t(tail.size()));
        ::close(fd);
    }
    constexpr long kLimit = 16L << 20;
    const std::string limit = "--as=" + std::to_string(kLimit) + ":" + std::to_string(kLimit);
    const PipeResult list =
        runWithPipes({"prlimit", limit, MENTRY_BINARY, "--list"}, "", dir.path());
    EXPECT_EQ(list.exitCode, 1);
    EXPECT_EQ(list.err,
              "MONSTERS.DAT:2: the name is 100000000 bytes, longer than the 255 of an "
              "answer\n");
    EXPECT_NE(list.out.find("\n   2  Pitk    "), std::string::npos);  // the hole's NULs as blanks
    EXPECT_NE(list.out.find("…  pitkään    L"), std::string::npos);
    EXPECT_NE(list.out.find("\n   3  Peikko  "), std::string::npos);

    // The completions' names: the cut one cannot be offered whole, so it is left out.
    const PipeResult names =
        runWithPipes({"prlimit", limit, MENTRY_BINARY, "--names", ""}, "", dir.path());
    EXPECT_EQ(names.exitCode, 0);
    EXPECT_EQ(names.out, "Peikko\nPeikko\n");
}

}  // namespace
}  // namespace mentry::test
