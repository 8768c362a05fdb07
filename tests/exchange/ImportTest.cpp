// --import FILE: the rows of a CSV appended as monster lines, checked by the dialogue's rules,
// all of them or none.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "exchange/ExchangeRun.h"

namespace mentry::test {
namespace {

using namespace std::string_literals;

// One whole line with its CR LF end, so what an import appends starts right after it and the
// expected file is a plain concatenation.
const std::string kOldFile = "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n";

// Every rule of an answer broken once, each in a row of its own beside good rows: each is
// reported at its row and column, and nothing is written.
TEST(Import, EachBadValueIsReportedAtItsRowAndColumnAndNothingIsWritten) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", kOldFile);
    // The numbers beside the rows count CSV rows with the header as 1, not lines of text: Kummi's
    // quoted field holds a line end, yet the row after it is still 5. Row 10 also holds a value
    // just inside the colour range, 10.99, so its only fault is the missing eleventh field. Row
    // 13's name is 256 bytes, one more than an answer holds.
    dir.writeFile("bad.csv",
                  kHeader +
                      "\n"
                      "Hiisi,hiiteen,H,5,1,1,1,1,1,1,3\n"                      // 2: good
                      "\"Iso, peikko\",x,P,2,1,1,1,1,1,1,3\n"                  // 3
                      "Kummi,\"kummi\ntukseen\",K,5,1,1,1,1,1,1,3\n"           // 4
                      "Aave,aave\x1a,A,5,1,1,1,1,1,1,3\n"                      // 5
                      "Tonttu,tonttuun,Alt+Z,5,1,1,1,1,1,1,3\n"                // 6
                      "Tonttu,tonttuun,Hiisi,5,1,1,1,1,1,1,3\n"                // 7
                      "Tonttu,tonttuun,,5,1,1,1,1,1,1,3\n"                     // 8
                      "Susi,suteen,S,0,1e39,1.5%,abc,\"1,5\",1 2 3,&H10,11\n"  // 9
                      "Kivi,kiveen,K,10.99,1,1,1,1,1,1\n"        // 10: one field short
                      "Kivi,kiveen,K,1,1,1,1,1,1,1,1,1\n"        // 11: one field more
                      "\xe2\x82\xac,euroon,E,1,1,1,1,1,1,1,1\n"  // 12: € lacks a form
                      + std::string(256, 'x') +
                      ",x,X,1,1,1,1,1,1,1,1\n"                   // 13
                      "Hiisi,hiiteen,H,5,1,1,1,1,1,1,3\n"        // 14: good
                      "Aa\"ve,\"aave\"en,A,5,1,1,1,1,1,1,3\n");  // 15: quotes astray
    const PipeResult run = runIn(dir, {"--import", "bad.csv"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    // The whole text is compared, so the order counts too: row by row, and by column within a row.
    // A fault does not end the checking of its row: row 9 gives six reports. Its columns 9 and 10
    // give none, because `1 2 3` and `&H10` are valid numbers. The good rows 2 and 14 are not
    // mentioned, and the closing line comes once, after the reports.
    EXPECT_EQ(run.err,
              "monster-entry: bad.csv:3:1: name: a comma would split the monster's line\n"
              "monster-entry: bad.csv:4:2: inflected_name: a line end or Ctrl+Z (0x1A) would cut "
              "the monster's line\n"
              "monster-entry: bad.csv:5:2: inflected_name: a line end or Ctrl+Z (0x1A) would cut "
              "the monster's line\n"
              "monster-entry: bad.csv:6:3: map_character: 'Alt+Z' would break the monster's "
              "line\n"
              "monster-entry: bad.csv:7:3: map_character: 'Hiisi' is neither one character nor a "
              "key name such as F1\n"
              "monster-entry: bad.csv:8:3: map_character: '' is neither one character nor a key "
              "name such as F1\n"
              "monster-entry: bad.csv:9:4: colour: '0' is not greater than 0 and less than 11\n"
              "monster-entry: bad.csv:9:5: maximum_hit_points: '1e39': Overflow\n"
              "monster-entry: bad.csv:9:6: minimum_hit_points: '1.5%': Type mismatch\n"
              "monster-entry: bad.csv:9:7: maximum_armour: 'abc': not a number\n"
              "monster-entry: bad.csv:9:8: minimum_armour: '1,5': not a number\n"
              "monster-entry: bad.csv:9:11: hit_accuracy: '11' is not greater than 0 and less "
              "than 11\n"
              "monster-entry: bad.csv:10:11: hit_accuracy: the row ends before this column\n"
              "monster-entry: bad.csv:11:12: the row has more fields than the header has "
              "columns\n"
              "monster-entry: bad.csv:12:1: name: '\xe2\x82\xac' has no form in code page 437\n"
              "monster-entry: bad.csv:13:1: name: longer than 255 bytes, which no answer holds\n"
              "monster-entry: bad.csv:15:1: a double quote inside a field that does not begin "
              "with one\n"
              "monster-entry: bad.csv:15:2: text after the closing double quote\n"
              "monster-entry: MONSTERS.DAT: nothing was imported\n");
    // Rows 2 and 14 would be valid on their own; they must not reach the file while another row is
    // refused.
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kOldFile);
}

// The dialogue's number syntax, and the line's number text made from the value.
TEST(Import, NumbersAreReadAsTheDialogueReadsThemAndWrittenAsItWrites) {
    TempDir dir;
    // Row A: blanks inside a number are dropped (`1 2 3` is 123), `&H10` is 16, D marks an
    // exponent as E does (`1D3` is 1000) and `-0` loses its sign. Row B: 1234567.5 is rounded to
    // seven digits, 1234568, while 12345678 needs eight and takes the exponent form. The empty
    // minimum_armour counts as 0, `5%` is 5, and `&HFFFF` is -1 because the hex digits are read as
    // a signed 16-bit value.
    dir.writeFile("in.csv", kHeader +
                                "\r\n"
                                "A,a,a,10.5,&H10,1 2 3,-0,1D3,-.75,+5,.5\r\n"
                                "B,b,b,1,1234567.5,12345678,0.0000001,,5%,&HFFFF,10\r\n");
    const PipeResult run = runIn(dir, {"--import", "in.csv"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"),
              "A,a,a,10.5,16,123,0,1000,-.75,5,.5\r\n"
              "B,b,b,1,1234568,1.234568E+07,.0000001,0,5,-1,10\r\n");
}

// LibreOffice's own CSV: a byte order mark, every text quoted, LF line ends, the columns in the
// sheet's order and an empty line at the end; a key name and a glyph as the map character.
// The file ended without its last line end, and that end is written first.
TEST(Import, ASpreadsheetsCsvInAnyColumnOrderIsAppendedAfterTheFilesLastLine) {
    TempDir dir;
    dir.writeFile("MONSTERS.DAT", "Peikko,peikkoon,P,2,20,12,3,1,6,2,7");
    // hit_accuracy comes first here, so the 5 that opens Örkki's row must end its line in the
    // file. The mark's three bytes stand before the first double quote and must not count as part
    // of that field. The row of ten commas is eleven empty fields: it is passed over like an empty
    // line, whereas an empty map_character in a row with other values is an error.
    dir.writeFile("sheet.csv",
                  "\xef\xbb\xbf\"hit_accuracy\",\"name\",\"inflected_name\",\"map_character\","
                  "\"colour\",\"maximum_hit_points\",\"minimum_hit_points\",\"maximum_armour\","
                  "\"minimum_armour\",\"maximum_damage\",\"minimum_damage\"\n"
                  "5,\"Örkki\",\"örkkiin\",\"F1\",4,5,3,1,0,2,1\n"
                  "3,\" Aave \",\"aave\"\"en\",\"☺\",7,10,5,0,0,4,2\n"
                  ",,,,,,,,,,\n"
                  "\n");
    const PipeResult run = runIn(dir, {"--import", "sheet.csv"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The `s` suffix keeps the bytes after the NUL of F1's key code `\0;`; as a plain C string the
    // expected text would end there. The blanks around Aave stay, and the doubled quote becomes a
    // single one.
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"),
              "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n"
              "\x99rkki,\x94rkkiin,\0;,4,5,3,1,0,2,1,5\r\n"
              " Aave ,aave\"en,\x01,7,10,5,0,0,4,2,3\r\n"s);
}

// As the dialogue's line does: written over an end-of-file mark, into a file it creates.
TEST(Import, TheEndOfFileRulesAndACreatedFileAreTheDialogues) {
    TempDir dir;
    // No MONSTERS.DAT exists yet, so this first import has to create it.
    dir.writeFile("in.csv", kHeader + "\nHiisi,hiiteen,H,5,1,1,1,1,1,1,3\n");
    ASSERT_EQ(runIn(dir, {"--import", "in.csv"}).exitCode, 0);
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "Hiisi,hiiteen,H,5,1,1,1,1,1,1,3\r\n");
    // The 0x1A stands after the last line end. The expected result has no such byte left: the new
    // line begins at its place.
    dir.writeFile("MONSTERS.DAT", kOldFile + "\x1a");
    // `-` takes the CSV from standard input, here the same bytes as in in.csv.
    ASSERT_EQ(runIn(dir, {"--import", "-"}, dir.readFile("in.csv")).exitCode, 0);
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), kOldFile + "Hiisi,hiiteen,H,5,1,1,1,1,1,1,3\r\n");
}

TEST(Import, ADryRunShowsTheRowsAsListDoesAndWritesNothing) {
    TempDir dir;
    // The empty line between the two monsters is row 3. It is not shown but still counted, so
    // Örkki appears as row 4 in the table.
    dir.writeFile("in.csv",
                  kHeader + "\nHiisi,hiiteen,F1,5,1,1,1,1,1,1,3\n\nÖrkki,x,o,4,5,3,1,0,2,1,5\n");
    const PipeResult run = runIn(dir, {"--import", "in.csv", "--dry-run"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The columns are padded by characters, not bytes: Örkki is six bytes in UTF-8 but takes five
    // places, as Hiisi does. The table goes to standard output and the note about the unchanged
    // file to standard error.
    EXPECT_EQ(run.out,
              "Line  Name   Inflected  Map  Col HPmax HPmin ARmax ARmin DMmax DMmin Acc\n"
              "   2  Hiisi  hiiteen    F1     5     1     1     1     1     1     1   3\n"
              "   4  Örkki  x          o      4     5     3     1     0     2     1   5\n");
    EXPECT_EQ(run.err, "monster-entry: --dry-run: MONSTERS.DAT was not changed\n");
    // The dry run must not leave even an empty file behind.
    EXPECT_FALSE(dir.exists("MONSTERS.DAT"));
}

// The header names every column once and nothing else; without a usable header nothing is read.
TEST(Import, AHeaderWithAnUnknownAMissingOrATwiceGivenColumnIsRefused) {
    // `err` is what follows the first `monster-entry: `, line end included. A case with two
    // reports therefore carries the second prefix itself.
    struct Case {
        std::string csv;
        std::string err;
    };
    // Cut at the last comma, the header loses hit_accuracy and keeps ten columns, so a column
    // added after it is the eleventh.
    const std::string noAccuracy = kHeader.substr(0, kHeader.rfind(','));
    // The repeated name does not fill the gap left by hit_accuracy, so that header gets both
    // reports. Faults tied to one field give row and column; a missing column or a missing header
    // gives the row alone.
    const Case cases[] = {
        {kHeader + ",notes\n", "in.csv:1:12: 'notes' is not a column of a monster\n"},
        {noAccuracy + "\n", "in.csv:1: the header has no column 'hit_accuracy'\n"},
        {noAccuracy + ",name\n",
         "in.csv:1:11: the column 'name' comes a second time\n"
         "monster-entry: in.csv:1: the header has no column 'hit_accuracy'\n"},
        {"\n\n", "in.csv:1: no header row\n"},
        {"\"name\n", "in.csv:1:1: the quoted field is never closed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csv);
        // A new directory for each case, so that the check for MONSTERS.DAT below speaks of this
        // case alone.
        TempDir dir;
        dir.writeFile("in.csv", c.csv);
        const PipeResult run = runIn(dir, {"--import", "in.csv"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "monster-entry: " + c.err +
                               "monster-entry: MONSTERS.DAT: nothing was imported\n");
        EXPECT_FALSE(dir.exists("MONSTERS.DAT"));
    }
}

TEST(Import, AFileThatIsMissingEmptyOrUnreadableIsRefused) {
    TempDir dir;
    dir.writeFile("empty.csv", "");
    // The header is a valid one, which leaves the file's permissions as the only reason to refuse
    // it.
    dir.writeFile("secret.csv", kHeader + "\n");
    ASSERT_EQ(chmod(dir.filePath("secret.csv").c_str(), 0), 0);
    struct Case {
        std::string file;
        std::string err;
    };
    std::vector<Case> cases = {
        {"missing.csv", "missing.csv: No such file or directory"},
        {"empty.csv", "empty.csv: the file is empty: a header row is needed"},
        {".", ".: Is a directory"},
    };
    // Root reads a file whatever its permission bits say, so the case holds only for other users.
    if (geteuid() != 0) cases.push_back({"secret.csv", "secret.csv: Permission denied"});
    for (const Case& c : cases) {
        const PipeResult run = runIn(dir, {"--import", c.file});
        EXPECT_EQ(run.exitCode, 1) << c.file;
        // A file that gives no text to read gets this one line, without the closing `nothing was
        // imported` that follows faults in the header or the rows.
        EXPECT_EQ(run.err, "monster-entry: " + c.err + "\n");
    }
    EXPECT_FALSE(dir.exists("MONSTERS.DAT"));
}

// A Latin-1 spreadsheet's Ö (0xD6) is code page 437's 0x99, as a redirected answer's would be.
TEST(Import, ALatin1CsvIsReadInItsOwnCharacterSet) {
    // LOCPATH in the environment points into this directory, so it has to exist until the import
    // has run.
    TempDir locales;
    const std::vector<std::string> latin1 = latin1Locale(locales);
    if (latin1.empty()) GTEST_SKIP() << "no locale sources to build Latin-1 from";
    TempDir dir;
    // 0xD6 and 0xF6 followed by `r` are not valid UTF-8, so the names come out right only if the
    // locale's character set is used for reading.
    dir.writeFile("in.csv", kHeader + "\n\xd6rkki,\xf6rkkiin,o,4,5,3,1,0,2,1,5\n");
    const PipeResult run = runIn(dir, {"--import", "in.csv"}, "", latin1);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(dir.readFile("MONSTERS.DAT"), "\x99rkki,\x94rkkiin,o,4,5,3,1,0,2,1,5\r\n");
}

}  // namespace
}  // namespace mentry::test
