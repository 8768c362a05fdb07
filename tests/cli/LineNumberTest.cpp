// The line number of --remove-line: decimal digits as --list shows them, from 1, the digits at
// both ends of the range and the bytes just outside it.
#include <gtest/gtest.h>

#include "support/PipeRun.h"
#include "support/TempDir.h"

namespace mentry::test {
namespace {

struct LineNumberCase {
    std::string given;
    int exitCode;
    std::string shown;  // the row on standard output, or the message on standard error
};

TEST(LineNumber, DecimalDigitsFromOneAreALineNumber) {
    std::string file;
    for (int i = 1; i <= 11; ++i)
        file += "M" + std::to_string(i) + ",m,k,1,1,1,1,1,1,1,1\r\n";
    const LineNumberCase cases[] = {
        {"10", 0, "  10  M10 "},
        {"9", 0, "   9  M9 "},
        {"010", 0, "  10  M10 "},
        {"999999999999999999", 1,
         "there is no line 999999999999999999, the file has 11; nothing was removed"},
        {"0", 2, "invalid line number '0'"},
        {"1/", 2, "invalid line number '1/'"},
        {"1:", 2, "invalid line number '1:'"},
        {"1x", 2, "invalid line number '1x'"},
        {"1000000000000000000", 2, "invalid line number '1000000000000000000'"},
    };
    for (const LineNumberCase& c : cases) {
        SCOPED_TRACE(c.given);
        TempDir dir;
        dir.writeFile("MONSTERS.DAT", file);
        const PipeResult run =
            runWithPipes({MENTRY_BINARY, "--dry-run", "--remove-line", c.given}, "", dir.path());
        EXPECT_EQ(run.exitCode, c.exitCode);
        const std::string& where = c.exitCode == 0 ? run.out : run.err;
        EXPECT_NE(where.find(c.shown), std::string::npos) << run.out << run.err;
        EXPECT_EQ(dir.readFile("MONSTERS.DAT"), file);
    }
}

}  // namespace
}  // namespace mentry::test
