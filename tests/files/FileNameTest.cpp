// The canonical names that typed names stand for, with drive D: current and \GAME its directory.
#include "files/FileName.h"

#include <gtest/gtest.h>

#include "files/FileTestSupport.h"
#include "support/QuotedText.h"

namespace mentry {
namespace {

using testing::raisedBy;

// Stands in for the lookup of a drive's current directory, given as components without drive or
// separators. Only D has one; nullopt for another drive is what makes E:X.DAT raise
// DeviceUnavailable.
std::optional<std::vector<std::string>> gameDirectoryOnD(char drive) {
    if (drive != 'D') return std::nullopt;
    return std::vector<std::string>{"GAME"};
}

// Errors raised for a bad name pass through, which the refusal tests rely on.
std::string canonicalText(std::string_view name) {
    return files::canonicalFileName(name, 'D', gameDirectoryOnD).text;
}

struct NameCase {
    std::string typed;
    std::string canonical;
    // Typed names may hold code page 437 bytes or a tab, so they are printed through QuotedText.
    friend void PrintTo(const NameCase& c, std::ostream* out) { *out << test::QuotedText{c.typed}; }
};

class CanonicalNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(CanonicalNameTest, GivesTheCanonicalFullName) {
    EXPECT_EQ(canonicalText(GetParam().typed), GetParam().canonical);
}

// In a component without a dot, bytes 9 to 11 become the extension and the rest is dropped:
// VERYLONGNAME gives VERYLONG.NAM and "two words" gives TWO WORD.S. An extension is cut to three
// bytes. Both slashes separate, and ".." takes away the component before it, whether typed or from
// the current directory.
INSTANTIATE_TEST_SUITE_P(
    Names, CanonicalNameTest,
    ::testing::Values(NameCase{"MONSTERS.DAT", "D:\\GAME\\MONSTERS.DAT"},
                      NameCase{"monsters.dat", "D:\\GAME\\MONSTERS.DAT"},
                      NameCase{"..\\MONSTERS.DAT", "D:\\MONSTERS.DAT"},
                      NameCase{"../MONSTERS.DAT", "D:\\MONSTERS.DAT"},
                      NameCase{".\\sub/..\\MONSTERS.DAT", "D:\\GAME\\MONSTERS.DAT"},
                      NameCase{"\\ROOT.TXT", "D:\\ROOT.TXT"},
                      NameCase{"d:monsters.dat", "D:\\GAME\\MONSTERS.DAT"},
                      NameCase{"E:\\X.DAT", "E:\\X.DAT"},  // absolute: no current directory
                      NameCase{"VERYLONGNAME", "D:\\GAME\\VERYLONG.NAM"},
                      NameCase{"VERYLONGNAMES\\X", "D:\\GAME\\VERYLONG.NAM\\X"},
                      NameCase{"FILE.DATA", "D:\\GAME\\FILE.DAT"},
                      NameCase{"FILE.", "D:\\GAME\\FILE"}, NameCase{"LPT1", "D:\\GAME\\LPT1"},
                      NameCase{"LPT1.DAT", "D:\\GAME\\LPT1.DAT"},
                      NameCase{"two words", "D:\\GAME\\TWO WORD.S"},
                      // Only a to z change case; code page 437 letters stay as they are.
                      NameCase{"\x84rkki\x94.dat", "D:\\GAME\\\x84RKKI\x94.DAT"}));

struct BadNameCase {
    std::string typed;
    runtime::ErrorCode code;
    friend void PrintTo(const BadNameCase& c, std::ostream* out) {
        *out << test::QuotedText{c.typed};
    }
};

class BadNameTest : public ::testing::TestWithParam<BadNameCase> {};

TEST_P(BadNameTest, IsRefused) {
    // raisedBy gives nullopt when nothing is raised, so a name that is wrongly accepted fails here
    // too.
    EXPECT_EQ(raisedBy([] { canonicalText(GetParam().typed); }), GetParam().code);
}

// VERYLONGNAME alone is cut to fit, but with an extension of its own it is refused. From \GAME one
// ".." reaches the root, and a second has nowhere to go. SUB\, SUB\.. and D: end without a file
// name, and SUB\\X has an empty component in the middle.
INSTANTIATE_TEST_SUITE_P(
    Names, BadNameTest,
    ::testing::Values(
        BadNameCase{"VERYLONGNAME.DAT", runtime::errc::BadFileName},
        BadNameCase{"NAME.A.B", runtime::errc::BadFileName},
        BadNameCase{".PROFILE", runtime::errc::BadFileName},
        BadNameCase{"...\\X", runtime::errc::BadFileName},
        BadNameCase{"X*.DAT", runtime::errc::BadFileName},
        BadNameCase{"SUB\\X?.DAT", runtime::errc::BadFileName},
        BadNameCase{"..\\..\\X.DAT", runtime::errc::BadFileName},
        BadNameCase{"\\..\\X.DAT", runtime::errc::BadFileName},
        BadNameCase{"SUB\\", runtime::errc::BadFileName},
        BadNameCase{"SUB\\\\X", runtime::errc::BadFileName},
        BadNameCase{"SUB\\..", runtime::errc::BadFileName},
        BadNameCase{"D:", runtime::errc::BadFileName},
        BadNameCase{"A\"B", runtime::errc::BadFileName},
        BadNameCase{"A+B", runtime::errc::BadFileName},
        BadNameCase{"A,B", runtime::errc::BadFileName},
        BadNameCase{"AB:C", runtime::errc::BadFileName},
        BadNameCase{"A;B", runtime::errc::BadFileName},
        BadNameCase{"A<B", runtime::errc::BadFileName},
        BadNameCase{"A=B", runtime::errc::BadFileName},
        BadNameCase{"A>B", runtime::errc::BadFileName},
        BadNameCase{"A[B", runtime::errc::BadFileName},
        BadNameCase{"A]B", runtime::errc::BadFileName},
        BadNameCase{"A|B", runtime::errc::BadFileName},
        BadNameCase{"A\tB", runtime::errc::BadFileName},
        BadNameCase{"E:X.DAT", runtime::errc::DeviceUnavailable}));  // a drive without a directory

TEST(CanonicalNameLength, AllowsAtMost129Bytes) {
    std::string directories;  // "\" and 13 components of 8 bytes: D:\ + 116 bytes
    for (int i = 0; i < 13; ++i)
        directories += "\\ABCDEFGH";
    // D: and 13 times 9 bytes make 119, and \ABCDE.FGH adds 10 for 129. The next name is one byte
    // longer and is refused.
    EXPECT_EQ(canonicalText(directories + "\\ABCDE.FGH").size(), 129u);
    EXPECT_EQ(raisedBy([&] { canonicalText(directories + "\\ABCDEF.GHI"); }),
              runtime::errc::BadFileName);
}

// An absolute name must work even on a drive that has no current directory, as E:\X.DAT does, so
// the lookup may not run for it. A relative name asks exactly once.
TEST(CanonicalNameDirectory, IsAskedForOnlyWhenTheNameIsRelative) {
    int asked = 0;
    const files::CurrentDirectoryOf counting = [&asked](char drive) {
        ++asked;
        return gameDirectoryOnD(drive);
    };
    files::canonicalFileName("\\X.DAT", 'D', counting);
    EXPECT_EQ(asked, 0);
    files::canonicalFileName("X.DAT", 'D', counting);
    EXPECT_EQ(asked, 1);
}

// A name found below the current directory stands for the full name that directory gives it;
// one that could climb above it, or that names another drive or the root, is not found so.
TEST(CanonicalNameBelowCurrentDirectory, StandsForTheFullNameTheDirectoryGives) {
    for (const char* typed : {"MONSTERS.DAT", "monsters.dat", ".\\sub/..\\MONSTERS.DAT",
                              "d:monsters.dat", "VERYLONGNAMES\\X", "FILE.", "two words"}) {
        const auto below = files::canonicalBelowCurrentDirectory(typed, 'D');
        ASSERT_TRUE(below) << typed;
        // Both routes must agree: the name worked out first and put under GAME later, and the name
        // resolved with the directory at once. "FILE." gives D:\GAME\FILE either way.
        EXPECT_EQ(files::canonicalUnder(*below, {"GAME"}).text, canonicalText(typed)) << typed;
        EXPECT_EQ(files::canonicalUnder(*below, {"GAME"}).components,
                  files::canonicalFileName(typed, 'D', gameDirectoryOnD).components)
            << typed;
    }
    // These are valid in form, so the result is empty and no error is raised. SUB\..\..\X goes
    // down one level and up two, so what it names depends on the directory above. E:X.DAT does not
    // raise DeviceUnavailable here, because no directory is asked for.
    for (const char* typed :
         {"..\\MONSTERS.DAT", "SUB\\..\\..\\X", "\\ROOT.TXT", "E:X.DAT", "E:\\X.DAT"}) {
        EXPECT_FALSE(files::canonicalBelowCurrentDirectory(typed, 'D')) << typed;
    }
    // A malformed name is an error under every directory, so it is raised and not reported as an
    // empty result.
    EXPECT_EQ(raisedBy([] { files::canonicalBelowCurrentDirectory("NAME.A.B", 'D'); }),
              runtime::errc::BadFileName);
}

// Found without the current directory is only a name that fits the 129 bytes below the deepest
// current directory the rules are shown.
TEST(CanonicalNameBelowCurrentDirectory, FitsBelowTheDeepestShownDirectory) {
    std::string name;  // 7 components of 8 bytes and their separators: 62 bytes
    for (int i = 0; i < 7; ++i)
        name += std::string(i > 0 ? "\\" : "") + "ABCDEFGH";
    // C: takes 2 bytes, the directory 64, a separator 1 and the name 62, together 129.
    const std::vector<std::string> deepest(8, "ABCDEFG");  // 8 times "\ABCDEFG": 64 bytes
    const auto below = files::canonicalBelowCurrentDirectory(name, 'C');
    ASSERT_TRUE(below);
    EXPECT_EQ(files::canonicalUnder(*below, deepest).text.size(), 129u);
    // The ninth byte becomes an extension and brings a dot, so the full name would have 131 bytes.
    // The result is empty, not an error, since the name still fits below a shorter directory.
    EXPECT_FALSE(files::canonicalBelowCurrentDirectory(name + "I", 'C'));  // ABCDEFGH.I
}

TEST(DeviceName, IsFourBytesOfTheListAndAColon) {
    // Case does not matter, and text may follow the colon, as in Com2:X.
    for (const char* device : {"LPT1:", "scrn:", "Com2:X", "PIPE:", "kybd:", "CONS:", "LPT3:"}) {
        EXPECT_TRUE(files::isDeviceName(device)) << device;
    }
    // Without its colon LPT1 is an ordinary file name, and a device name behind a drive letter
    // does not count.
    for (const char* file : {"LPT1", "LPT4:", "LPT1X", "C:LPT1:", "SCR:", ""}) {
        EXPECT_FALSE(files::isDeviceName(file)) << file;
    }
}

// A host name that breaks the rules is changed, where a typed one would be refused. Only the first
// inner dot starts the extension and a later one becomes "_", so a.b.c gives A.B_C. A leading dot
// is dropped, and a name of nothing but dots still gives "_", never an empty component. In
// verylongname.d the overflowing bytes take the extension and the d is lost.
TEST(ShortFormOfHostName, IsAValidComponent) {
    EXPECT_EQ(files::shortFormOfHostName("tmp"), "TMP");
    EXPECT_EQ(files::shortFormOfHostName("build-files"), "BUILD-FI.LES");
    EXPECT_EQ(files::shortFormOfHostName(".config"), "CONFIG");
    EXPECT_EQ(files::shortFormOfHostName("a.b.c"), "A.B_C");
    EXPECT_EQ(files::shortFormOfHostName("verylongname.d"), "VERYLONG.NAM");
    EXPECT_EQ(files::shortFormOfHostName("x+y;z"), "X_Y_Z");
    EXPECT_EQ(files::shortFormOfHostName("..."), "_");
}

}  // namespace
}  // namespace mentry
