// Text the user gave, echoed in a message: no control byte of it reaches the terminal as it is,
// in any locale. A name with ESC ] 2 ; ... BEL once retitled the terminal's window through
// "no monster is named '...'".
#include <gtest/gtest.h>

#include "removal/RemovalRun.h"

namespace mentry::test {
namespace {

struct EchoCase {
    std::string what;
    std::vector<std::string> arguments;
    std::string locale;
    std::string shown;  // how the control bytes stand in standard error
};

void PrintTo(const EchoCase& c, std::ostream* os) {
    *os << c.what << " in " << c.locale;
}

class EchoedText : public ::testing::TestWithParam<EchoCase> {};

TEST_P(EchoedText, ShowsControlBytesAsGlyphsOrEscapesNeverRaw) {
    const EchoCase& c = GetParam();
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", wholeFile());
    const PipeResult run = runIn(dir, c.arguments, {"LC_ALL=" + c.locale});
    EXPECT_NE(run.exitCode, 0);
    for (const char byte : run.err)
        EXPECT_FALSE((byte >= 0 && byte < 0x20 && byte != '\n') || byte == 0x7F)
            << "control byte " << int(byte) << " in: " << run.err;
    EXPECT_NE(run.err.find(c.shown), std::string::npos) << run.err;
}

const std::string kTitle = "\x1b]2;pwned\x07";

INSTANTIATE_TEST_SUITE_P(
    Messages, EchoedText,
    ::testing::Values(
        EchoCase{"a window title to --remove", {"--remove", kTitle}, "C.UTF-8", "'←]2;pwned•'"},
        EchoCase{"a window title to --remove", {"--remove", kTitle}, "C", "'\\x1b]2;pwned\\x07'"},
        // A character that code page 437 lacks, beside the control byte.
        EchoCase{"a letter code page 437 lacks",
                 {"--remove", "\x1b\xe2\x82\xac"},
                 "C.UTF-8",
                 "'←€' holds '€'"},
        // A C1 control character, which terminals take as ESC [ in UTF-8 too.
        EchoCase{"a C1 control",
                 {"--remove",
                  "a\xc2\x9b"
                  "31m"},
                 "C.UTF-8",
                 "'a\\xc2\\x9b31m'"},
        EchoCase{"an unknown option", {"--bogus" + kTitle}, "C.UTF-8", "'--bogus←]2;pwned•'"},
        EchoCase{"a line number", {"--remove-line", "1\x1b"}, "C.UTF-8", "'1←'"},
        EchoCase{"an operand", {"--list", "a", "x\x1b"}, "C.UTF-8", "'x←'"},
        EchoCase{"a file to list", {"--list", "x\x1b"}, "C.UTF-8", "x←: "}));

}  // namespace
}  // namespace mentry::test
