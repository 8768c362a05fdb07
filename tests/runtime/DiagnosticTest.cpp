// A diagnostic as it reaches standard error: the program's name, the subject when there is one,
// the reason and the line end, whole also when the line is longer than the room it is built in.
#include "runtime/Diagnostic.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <ostream>
#include <string>

#include "support/TempDir.h"

namespace mentry::test {

using runtime::diagnose;

namespace {

// What `say` writes to standard error, taken from a file put in its place meanwhile.
std::string standardErrorOf(const std::function<void()>& say) {
    TempDir dir;
    const std::string path = dir.filePath("err");
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file, STDERR_FILENO);
    say();
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(file);
    return dir.readFile("err");
}

struct DiagnosticCase {
    std::string subject;  // empty: none
    std::string reason;
};

void PrintTo(const DiagnosticCase& c, std::ostream* os) {
    *os << "subject of " << c.subject.size() << " bytes, reason of " << c.reason.size();
}

class Diagnostic : public ::testing::TestWithParam<DiagnosticCase> {};

TEST_P(Diagnostic, WritesTheNameTheSubjectAndTheReasonAsOneLine) {
    const DiagnosticCase& c = GetParam();
    const std::string written = standardErrorOf([&] {
        if (c.subject.empty()) {
            diagnose(c.reason);
        } else {
            diagnose(c.subject, c.reason);
        }
    });
    const std::string subject = c.subject.empty() ? "" : c.subject + ": ";
    EXPECT_EQ(written, "monster-entry: " + subject + c.reason + "\n");
}

// The room holds 1024 bytes: lines that fill it to the byte, pass it by one, and fill it thrice.
INSTANTIATE_TEST_SUITE_P(Lines, Diagnostic,
                         ::testing::Values(DiagnosticCase{"", "out of memory"},
                                           DiagnosticCase{"MONSTERS.DAT", "Permission denied"},
                                           DiagnosticCase{"", std::string(1024 - 16, 'r')},
                                           DiagnosticCase{"", std::string(1024 - 15, 'r')},
                                           DiagnosticCase{std::string(1500, 's'),
                                                          std::string(1600, 'r')}));

}  // namespace
}  // namespace mentry::test
