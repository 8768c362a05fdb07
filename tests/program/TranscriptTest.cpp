// The transcript of a redirected dialogue in the locale's character set: the questions' and the
// answers' letters as the locale writes them, the line ends CR LF, and in the C locale code page
// 437's own bytes. The data file holds code page 437 whatever the locale.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/PipeRun.h"
#include "support/TempDir.h"

namespace mentry::test {
namespace {

struct TranscriptCase {
    std::string locale;
    std::string name;       // the first answer, in the locale's character set
    std::string firstLine;  // the transcript's first line, its CR LF included
    std::string colour;     // the colour question's line
};

TEST(Transcript, ARedirectedOutputGetsTheLocalesCharacterSet) {
    TempDir locales;
    const bool latin1 = std::system(("localedef -i fi_FI -f ISO-8859-1 " + locales.path() +
                                     "/fi_FI.ISO-8859-1 >/dev/null 2>&1")
                                        .c_str()) == 0;
    const TranscriptCase cases[] = {
        {"C.UTF-8", "Örkki", "Hirviön nimi: Örkki\r\n", "Väri: 4\r\n"},
        {"fi_FI.ISO-8859-1", "\xd6rkki", "Hirvi\xf6n nimi: \xd6rkki\r\n", "V\xe4ri: 4\r\n"},
        {"C", "Orkki", "Hirvi\x94n nimi: Orkki\r\n", "V\x84ri: 4\r\n"},
    };
    for (const TranscriptCase& c : cases) {
        SCOPED_TRACE(c.locale);
        if (c.locale == "fi_FI.ISO-8859-1" && !latin1) continue;
        TempDir dir;
        const PipeResult run = runWithPipes(
            {MENTRY_BINARY}, c.name + "\norkkiin\no4\n1\n1\n1\n1\n1\n1\n1\n", dir.path(),
            {"LOCPATH=" + locales.path(), "LANG=" + c.locale, "LC_ALL=" + c.locale});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out.substr(0, c.firstLine.size()), c.firstLine);
        EXPECT_NE(run.out.find("\r\n" + c.colour), std::string::npos) << run.out;
        // No line end but CR LF.
        for (std::size_t lf = run.out.find('\n'); lf != std::string::npos;
             lf = run.out.find('\n', lf + 1))
            ASSERT_EQ(run.out[lf - 1], '\r') << run.out;
        const std::string name = c.locale == "C" ? "Orkki" : "\x99rkki";
        EXPECT_EQ(dir.readFile("MONSTERS.DAT").substr(0, name.size() + 1), name + ",");
    }
}

// The letters of the upper half go out as the locale's, and the control byte that follows one in
// the same answer as it is: not as the glyph code page 437 shows for it.
TEST(Transcript, AControlByteAfterALetterStaysAsItIs) {
    TempDir dir;
    const PipeResult run =
        runWithPipes({MENTRY_BINARY}, "Ö\x01rkki\norkkiin\no4\n1\n1\n1\n1\n1\n1\n1\n", dir.path(),
                     {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string firstLine = "Hirviön nimi: Ö\x01rkki\r\n";
    EXPECT_EQ(run.out.substr(0, firstLine.size()), firstLine);
}

}  // namespace
}  // namespace mentry::test
