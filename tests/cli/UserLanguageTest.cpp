// The program's texts in the user's language: the Finnish catalogue where the locale asks for
// Finnish, English in the C locale and wherever no catalogue is found, and the choice made by
// LANGUAGE, LC_ALL, LC_MESSAGES and LANG as gettext makes it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "support/PipeRun.h"
#include "support/TempDir.h"

namespace mentry::test {
namespace {

const std::string kFile =
    "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n"
    "\x99rkki,\x94rkkiin,\x02,4,1x0,5,3,1,6,2,7\r\n";

// Finnish locales of their own, in UTF-8 and in Latin-1, made once for the suite.
class UserLanguage : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        locales_ = new TempDir;
        for (const char* charset : {"UTF-8", "ISO-8859-1"}) {
            const std::string build = "localedef -i fi_FI -f " + std::string(charset) + " " +
                                      locales_->path() + "/fi_FI." + charset + " >/dev/null 2>&1";
            built_ = std::system(build.c_str()) == 0 && built_;
        }
    }
    static void TearDownTestSuite() {
        delete locales_;
        locales_ = nullptr;
    }
    void SetUp() override {
        if (!built_) GTEST_SKIP() << "no locale sources to build fi_FI from";
        dir_.writeFile("MONSTERS.DAT", kFile);
    }

    PipeResult run(std::vector<std::string> arguments, std::vector<std::string> env,
                   const std::string& binary = MENTRY_BINARY) {
        arguments.insert(arguments.begin(), binary);
        env.push_back("LOCPATH=" + locales_->path());
        return runWithPipes(arguments, "", dir_.path(), env);
    }

    static TempDir* locales_;
    static bool built_;
    TempDir dir_;
};

TempDir* UserLanguage::locales_ = nullptr;
bool UserLanguage::built_ = true;

const std::vector<std::string> kFinnish = {"LANG=fi_FI.UTF-8", "LC_ALL"};

TEST_F(UserLanguage, AFinnishLocaleGetsFinnishHeadingsReportsHelpAndRefusals) {
    const PipeResult list = run({"--list"}, kFinnish);
    EXPECT_EQ(list.exitCode, 1);
    EXPECT_EQ(list.out.substr(0, list.out.find('\n')),
              "Rivi  Nimi    Taivutus  Merkki  Väri KPmax KPmin PSmax PSmin VHmax VHmin Tark");
    EXPECT_NE(list.out.find("\n   2  Örkki   örkkiin   ☻          4   1x0"), std::string::npos)
        << list.out;
    EXPECT_EQ(list.err, "MONSTERS.DAT:2: kestopisteiden maksimi ”1x0” ei ole luku\n");

    const PipeResult help = run({"--help"}, kFinnish);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.substr(0, help.out.find('\n')), "Käyttö: monster-entry [VALITSIN]");
    EXPECT_NE(help.out.find("\n  -h, --help              näytä tämä ohje ja poistu\n"),
              std::string::npos);

    const PipeResult refused = run({"--re", "x"}, kFinnish);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err,
              "monster-entry: valitsin ”--re” on moniselitteinen; vaihtoehdot: '--remove' "
              "'--remove-line'\nKomento ”monster-entry --help” antaa lisää tietoa.\n");

    const PipeResult removed = run({"--remove", "Peikko"}, kFinnish);
    EXPECT_EQ(removed.exitCode, 0);
    EXPECT_EQ(removed.err, "monster-entry: aiempi tiedosto säilyy nimellä MONSTERS.BAK\n");
}

// The catalogue's text converted to the locale's own character set: ä is one byte in Latin-1.
TEST_F(UserLanguage, ALatin1LocaleGetsTheTextsInLatin1) {
    const PipeResult list = run({"--list"}, {"LANG=fi_FI.ISO-8859-1", "LC_ALL"});
    EXPECT_EQ(list.out.substr(0, 32), "Rivi  Nimi    Taivutus  Merkki  ");
    EXPECT_EQ(list.out.substr(32, 5), "V\xe4ri ");
    EXPECT_EQ(list.err, "MONSTERS.DAT:2: kestopisteiden maksimi \"1x0\" ei ole luku\n");
}

// Which language: LANGUAGE leads unless the messages' locale is C; LC_ALL over LC_MESSAGES over
// LANG.
TEST_F(UserLanguage, TheLocaleVariablesChooseAsGettextSays) {
    struct Choice {
        std::vector<std::string> env;
        std::string heading;  // the listing's first word
    };
    const Choice choices[] = {
        {{"LANG=fi_FI.UTF-8", "LC_ALL"}, "Rivi"},
        {{"LANG=C", "LC_ALL"}, "Line"},
        {{"LANG=C", "LC_ALL", "LANGUAGE=fi"}, "Line"},
        {{"LANG=C.UTF-8", "LC_ALL", "LC_MESSAGES=fi_FI.UTF-8"}, "Rivi"},
        {{"LANG=fi_FI.UTF-8", "LC_ALL", "LC_MESSAGES=C"}, "Line"},
        {{"LANG=fi_FI.UTF-8", "LC_ALL=C"}, "Line"},
        {{"LANG=fi_FI.UTF-8", "LC_ALL", "LANGUAGE=sv:fi"}, "Rivi"},
        {{"LANG=fi_FI.UTF-8", "LC_ALL", "LANGUAGE=en"}, "Line"},
    };
    for (const Choice& c : choices) {
        std::string shown;
        for (const std::string& variable : c.env)
            shown += variable + " ";
        SCOPED_TRACE(shown);
        const PipeResult list = run({"--list"}, c.env);
        EXPECT_EQ(list.out.substr(0, 4), c.heading);
    }
}

// A program without its catalogues beside it, as a copy put anywhere, speaks English.
TEST_F(UserLanguage, AMissingCatalogueFallsBackToEnglish) {
    TempDir elsewhere;
    std::filesystem::create_directory(elsewhere.filePath("bin"));
    const std::string copy = elsewhere.filePath("bin/monster-entry");
    std::filesystem::copy_file(MENTRY_BINARY, copy);
    ASSERT_EQ(chmod(copy.c_str(), 0755), 0);
    const PipeResult list = run({"--list"}, kFinnish, copy);
    EXPECT_EQ(list.out.substr(0, 10), "Line  Name");
    EXPECT_EQ(list.err, "MONSTERS.DAT:2: the maximum hit points '1x0' is not a number\n");
}

}  // namespace
}  // namespace mentry::test
