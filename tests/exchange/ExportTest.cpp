// --export: MONSTERS.DAT as CSV and as JSON Lines, in the locale's character set.
#include <gtest/gtest.h>

#include "exchange/ExchangeRun.h"

namespace mentry::test {
namespace {

// Code page 437 lines as the dialogue writes them: Örkki (0x99, 0x94), a map key with a scan
// code (F1 is 0x00 0x3B), a ☺ (0x01) as the map character, numbers in the forms the dialogue
// writes, a name with blanks at its ends and one with a double quote and 0xFF, which is typed
// as the no-break space.
using namespace std::string_literals;
const std::string kFile =
    "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n"
    "\x99rkki,\x94rkkiin,\0;,10.5,1234568,-3,.25,0,1.234568E+07,.0000001,.5\r\n"
    " Iso ,iso\"n\xff,\x01,1,-.75,0,0,0,0,0,1\r\n"s;

const std::string kCsv = kHeader +
                         "\r\n"
                         "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n"
                         "Örkki,örkkiin,F1,10.5,1234568,-3,.25,0,1.234568E+07,.0000001,.5\r\n"
                         "\" Iso \",\"iso\"\"n\u00a0\",☺,1,-.75,0,0,0,0,0,1\r\n";

TEST(Export, EveryLineAsACsvRowUnderTheHeader) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", kFile);
    const PipeResult run = runIn(dir, {"--export"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, kCsv);
}

// A copy elsewhere, as git hands one over to a textconv command, is read instead of MONSTERS.DAT.
TEST(Export, AFileNamedAfterItIsReadInsteadOfMonstersDat) {
    TempDir dir;
    TempDir elsewhere;
    elsewhere.writeFile("old copy", kFile);
    const PipeResult run = runIn(dir, {"--export", elsewhere.filePath("old copy")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, kCsv);
    EXPECT_FALSE(dir.exists("MONSTERS.DAT"));
}

TEST(Export, JsonLinesNameTheFieldsAsTheHeaderDoes) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", kFile);
    const PipeResult run = runIn(dir, {"--export", "--format=json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\"name\":\"Peikko\",\"inflected_name\":\"peikkoon\",\"map_character\":\"P\","
              "\"colour\":2,\"maximum_hit_points\":20,\"minimum_hit_points\":12,"
              "\"maximum_armour\":3,\"minimum_armour\":1,\"maximum_damage\":6,"
              "\"minimum_damage\":2,\"hit_accuracy\":7}\n"
              "{\"name\":\"Örkki\",\"inflected_name\":\"örkkiin\",\"map_character\":\"F1\","
              "\"colour\":10.5,\"maximum_hit_points\":1234568,\"minimum_hit_points\":-3,"
              "\"maximum_armour\":0.25,\"minimum_armour\":0,\"maximum_damage\":1.234568E+07,"
              "\"minimum_damage\":0.0000001,\"hit_accuracy\":0.5}\n"
              "{\"name\":\" Iso \",\"inflected_name\":\"iso\\\"n\u00a0\",\"map_character\":\"☺\","
              "\"colour\":1,\"maximum_hit_points\":-0.75,\"minimum_hit_points\":0,"
              "\"maximum_armour\":0,\"minimum_armour\":0,\"maximum_damage\":0,"
              "\"minimum_damage\":0,\"hit_accuracy\":1}\n");
}

// Where the C locale leaves a byte as it is, JSON still escapes it: a control byte, DEL, and the
// backslash and the double quote among other bytes. Each map key keeps its own name however
// often and in whatever order the keys come; the comma key is a field of its own, in quotes.
TEST(Export, EscapesAndKeyNamesLineAfterLine) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT",
                  "a\\b\x01"
                  "c\x7f"
                  "d,e\"f\x94,\0H,1,1,1,1,1,1,1,1\r\n"
                  "Up,up,\0P,1,1,1,1,1,1,1,1\r\n"
                  "F1,f1,\0;,1,1,1,1,1,1,1,1\r\n"
                  "Again,again,\0H,1,1,1,1,1,1,1,1\r\n"
                  "Pilkku,pilkkuun,,,1,1,1,1,1,1,1,1\r\n"
                  "Alt,altiin,\0,,1,1,1,1,1,1,1,1\r\n"s);
    const std::vector<std::string> c = {"LANG=C", "LC_ALL=C"};
    const PipeResult json = runIn(dir, {"--export", "--format=json"}, "", c);
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_TRUE(json.out.starts_with(
        "{\"name\":\"a\\\\b\\u0001c\\u007Fd\",\"inflected_name\":\"e\\\"f\x94\","))
        << json.out;
    const PipeResult csv = runIn(dir, {"--export"}, "", c);
    EXPECT_EQ(csv.exitCode, 0) << csv.err;
    EXPECT_EQ(csv.out, kHeader +
                           "\r\na\\b\x01"
                           "c\x7f"
                           "d,\"e\"\"f\x94\",Up,1,1,1,1,1,1,1,1\r\n"
                           "Up,up,Down,1,1,1,1,1,1,1,1\r\n"
                           "F1,f1,F1,1,1,1,1,1,1,1,1\r\n"
                           "Again,again,Up,1,1,1,1,1,1,1,1\r\n"
                           "Pilkku,pilkkuun,\",\",1,1,1,1,1,1,1,1\r\n"
                           "Alt,altiin,Alt+Z,1,1,1,1,1,1,1,1\r\n");
}

// A number's leading zeros go, as JSON has no such number; a zero of its own stays.
TEST(Export, JsonNumbersWithoutLeadingZeros) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", "Nolla,nollaan,N,007,0,00.50,10,1,1,1,1\r\n");
    const PipeResult run = runIn(dir, {"--export", "--format=json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"colour\":7,\"maximum_hit_points\":0,\"minimum_hit_points\":0.50,"
                           "\"maximum_armour\":10,"),
              std::string::npos)
        << run.out;
}

// The lines that --list reports are left out with the same report; the others still go out.
TEST(Export, ALineThatIsNoMonsterLineIsLeftOutAndReportedAsListReportsIt) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT",
                  "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n"
                  "Hiisi,hiiteen,H,5,1x0,1,1,1,1,1,3\r\n"
                  "Aave,aaveeseen,A,7,10,5,0,0,4,2,3\r\n");
    const PipeResult run = runIn(dir, {"--export"});
    const PipeResult list = runIn(dir, {"--list"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, kHeader +
                           "\r\nPeikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n"
                           "Aave,aaveeseen,A,7,10,5,0,0,4,2,3\r\n");
    EXPECT_NE(run.err, "");
    EXPECT_EQ(run.err, list.err);
}

// In the C locale the bytes go out as they are; in Latin-1 as its own bytes, and a line with a
// character that Latin-1 lacks is left out rather than written as another character.
TEST(Export, TheLocalesCharacterSetOrTheBytesAsTheyAre) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT",
                  "\x99rkki,\x94rkkiin,o,4,5,3,1,0,2,1,5\r\n"
                  "Muuri,muuriin,\xb2,8,1,1,1,1,1,1,1\r\n");
    const PipeResult plain = runIn(dir, {"--export"}, "", {"LANG=C", "LC_ALL=C"});
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.out, kHeader +
                             "\r\n\x99rkki,\x94rkkiin,o,4,5,3,1,0,2,1,5\r\n"
                             "Muuri,muuriin,\xb2,8,1,1,1,1,1,1,1\r\n");

    TempDir locales;
    const std::vector<std::string> latin1 = latin1Locale(locales);
    if (latin1.empty()) GTEST_SKIP() << "no locale sources to build Latin-1 from";
    const PipeResult run = runIn(dir, {"--export"}, "", latin1);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, kHeader + "\r\n\xd6rkki,\xf6rkkiin,o,4,5,3,1,0,2,1,5\r\n");
    // The Finnish locale's report, in Latin-1 too.
    EXPECT_EQ(run.err,
              "MONSTERS.DAT:2: merkki: tavulle 0xB2 ei ole vastinetta merkist\xf6ss\xe4 "
              "ISO-8859-1; vie UTF-8-localessa\n");
}

TEST(Export, AMissingFileIsReported) {
    TempDir dir;
    const PipeResult run = runIn(dir, {"--export"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "monster-entry: MONSTERS.DAT: No such file or directory\n");
}

}  // namespace
}  // namespace mentry::test
