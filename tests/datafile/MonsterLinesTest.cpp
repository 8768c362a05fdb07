/*
 * Checks the reading of monster records: the problems reported for a damaged or unusual line, the
 * fields taken from it, and the values of number fields. A table pairs whole file contents with
 * the exact list of messages, which a helper flattens into one list in file order. The remaining
 * tests look at the fields themselves, including those of lines that have problems.
 */
#include "datafile/MonsterLines.h"

#include <gtest/gtest.h>

namespace mentry::datafile {
using namespace std::string_literals;
namespace {

const std::string kPeikko = "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n";

// The content is a std::string and not a char pointer because some cases hold a zero byte. Their
// literals carry the s suffix, without which the text would end at that byte.
struct LineCase {
    const char* what;
    std::string file;
    // Every problem of the file as "LINE: problem", in order.
    std::vector<std::string> problems;
};

std::vector<std::string> problemsOf(const std::string& file) {
    std::vector<std::string> problems;
    for (const MonsterLine& line : readMonsterLines(file)) {
        for (const std::string& problem : line.problems)
            problems.push_back(std::to_string(line.number) + ": " + problem);
    }
    return problems;
}

// Makes the second line of its case 6 + 112 + 14 + 2 = 134 bytes long, which alone puts the mark
// in the line before it more than 128 bytes from the end.
const std::string kOver112 = std::string(112, 'x');

// Messages must match in order as well as in wording: what is wrong with the line's end comes
// before the field count, and the count before single fields. Fields that are missing altogether
// are covered by the count alone. A comma can itself be the map key, so in "A,a,,,1" the third
// comma is the field and the fourth the separator. The 55 bytes after the end-of-file mark are 18
// left of its own line and the 37 of the line behind it.
const LineCase kLineCases[] = {
    {"the second worked example, F1 as the map key",
     "\x99rkki,\x94rkkiin,\x00\x3b,10.5,1234568,-3,.25,0,1.234568E+07,.0000001,.5\r\n"s,
     {}},
    {"Alt+Z, whose code ends in a comma", "A,a,\x00,,1,2,3,4,5,6,7,8\r\n"s, {}},
    {"the comma key", "A,a,,,1,2,3,4,5,6,7,8\r\n", {}},
    {"hand-written numbers", "A,a,x,+1,0.5,1e3,2D-2,-.5,5.,7,1\r\n", {}},
    {"an empty file", "", {}},
    {"a name holding a comma, every later field shifted",
     "Iso, paha,ison,I,2,1,1,1,1,1,1,1\r\n",
     {"1: 12 fields, not 11", "1: the map character 'ison' is 4 bytes, not one key",
      "1: the colour 'I' is not a number"}},
    {"a field missing",
     kPeikko + "Peikko,peikkoon,P,2,20,12,3,1,6,2\r\n",
     {"2: 10 fields, not 11"}},
    {"an empty line", kPeikko + "\r\n" + kPeikko, {"2: 1 field, not 11"}},
    {"numbers that are not numbers",
     "A,a,x,2,2O,,1.2.3,1E,-,&H10,7\r\n",
     {"1: the maximum hit points '2O' is not a number", "1: the minimum hit points is empty",
      "1: the maximum armour '1.2.3' is not a number", "1: the minimum armour '1E' is not a number",
      "1: the maximum damage '-' is not a number", "1: the minimum damage '&H10' is not a number"}},
    {"a key code that no key gives",
     "A,a,\x00\x45,2,1,1,1,1,1,1,1\r\n"s,
     {"1: the map character 0x00 0x45 is the code of no key"}},
    {"a map character of three bytes",
     "A,a,xyz,2,1,1,1,1,1,1,1\r\n",
     {"1: the map character 'xyz' is 3 bytes, not one key"}},
    {"an unfinished last line",
     kPeikko + "Kesken,kesken,K,3,1",
     {"2: no CR LF at its end: the last line is unfinished", "2: 5 fields, not 11"}},
    {"a whole last line without its line end",
     "Peikko,peikkoon,P,2,20,12,3,1,6,2,7",
     {"1: no CR LF at its end: the last line is unfinished"}},
    {"LF alone", "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\n", {"1: ends with LF alone, not CR LF"}},
    {"a CR inside",
     "Pei\rkko,peikkoon,P,2,20,12,3,1,6,2,7\r\n",
     {"1: a CR inside the line, column 4"}},
    {"the end-of-file mark after the last line",
     kPeikko + "\x1a",
     {"2: an end-of-file mark (Ctrl+Z), column 1: the next monster added is written from here"}},
    {"the end-of-file mark as a map key, within the last 128 bytes",
     "A,a,\x1a,2,1,1,1,1,1,1,1\r\n" + kPeikko,
     {"1: an end-of-file mark (Ctrl+Z), column 5: the next monster added is written from here, "
      "and the 55 bytes after it are cut"}},
    {"an end-of-file mark further back than 128 bytes",
     "A,a,\x1a,2,1,1,1,1,1,1,1\r\nB,b,b," + kOver112 + ",1,1,1,1,1,1,1\r\n",
     {"1: an end-of-file mark (Ctrl+Z) inside the line, column 5",
      "2: the colour '" + kOver112 + "' is not a number"}},
    {"names in UTF-8: two-, three- and four-byte characters",
     "\xC3\x96rkki,\xE2\x82\xACrkkiin,P,2,1,1,1,1,1,1,1\r\n"
     "Peikko,peikko\xF0\x9F\x98\x80,P,2,1,1,1,1,1,1,1\r\n",
     {"1: the name looks like UTF-8 text, the game reads code page 437",
      "1: the inflected name looks like UTF-8 text, the game reads code page 437",
      "2: the inflected name looks like UTF-8 text, the game reads code page 437"}},
    {"code page 437 that only starts like UTF-8: a lead byte with no continuation after it, an "
     "overlong form, a lone continuation byte",
     "\xC3rkki,\xC0\x80rkkiin,P,2,1,1,1,1,1,1,1\r\nJ\xA0,\x82,P,2,1,1,1,1,1,1,1\r\n",
     {}},
};

TEST(MonsterLines, ProblemsOfEachKindOfLine) {
    // EXPECT lets the loop go on after a failure, and `what` names the case that failed.
    for (const LineCase& c : kLineCases)
        EXPECT_EQ(problemsOf(c.file), c.problems) << c.what;
}

std::vector<std::string> fieldsOf(const MonsterLine& line) {
    return {line.fields().begin(), line.fields().end()};
}

TEST(MonsterLines, FieldsAsStoredWithTheMapCharacterWhole) {
    const std::string file = "A,a,\x00,,1,2,3,4,5,6,7,8\r\nB,b,,,1,2,3,4,5,6,7,8\r\n"s;
    const auto lines = readMonsterLines(file);
    ASSERT_EQ(lines.size(), 2u);
    // The map character is two bytes here, zero and a comma, and that comma must not end the
    // field. The comma after it does.
    EXPECT_EQ(fieldsOf(lines[0]), (std::vector<std::string>{"A", "a", "\x00,"s, "1", "2", "3", "4",
                                                            "5", "6", "7", "8"}));
    EXPECT_EQ(lines[1].fields()[2], ",");
}

TEST(MonsterLines, ABrokenLineIsStillReadAsFarAsItGoes) {
    const std::string file = "Iso, paha,ison,I,2,1,1,1,1,1,1,1\r\nKesken,kesken,K";
    const auto lines = readMonsterLines(file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].fields().size(), 11u);  // the twelfth part is not shown
    EXPECT_EQ(lines[0].fields()[1], " paha");
    // An unfinished line gives the fields it has, without being filled up to eleven.
    EXPECT_EQ(fieldsOf(lines[1]), (std::vector<std::string>{"Kesken", "kesken", "K"}));
    EXPECT_TRUE(lines[1].shown);
    const std::string marked = kPeikko + "\x1a";
    // A last line that holds nothing but the end-of-file mark is returned, since it has a problem
    // to report, but is not marked to be shown.
    EXPECT_FALSE(readMonsterLines(marked).back().shown);
}

TEST(MonsterLines, NumberFieldValues) {
    EXPECT_EQ(numberFieldValue("10.5"), 10.5);
    EXPECT_EQ(numberFieldValue("-.75"), -0.75);
    EXPECT_EQ(numberFieldValue("1.234568E+07"), 12345680.0);
    // D introduces an exponent just as E does: 2 x 10^-2.
    EXPECT_EQ(numberFieldValue("2D-2"), 0.02);
    EXPECT_EQ(numberFieldValue(" 5"), std::nullopt);  // a number field never holds a blank
    // A point without a digit on either side is no number, though ".5" and "5." both are.
    EXPECT_EQ(numberFieldValue("."), std::nullopt);
}

}  // namespace
}  // namespace mentry::datafile
