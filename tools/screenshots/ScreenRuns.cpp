/*
 * Drives the program through three scripted sessions, each in its own temporary directory, and
 * hands pictures to the album at chosen points. The scripts wait for expected text on given rows,
 * so they also check the dialogue: a row that never matches, a wrong exit code or a wrong
 * MONSTERS.DAT throws and ends the run. The data file is compared byte for byte last, after the
 * program has ended.
 */
#include "ScreenRuns.h"

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

#include "Session.h"
#include "support/DialogueTexts.h"
#include "support/TempDir.h"

namespace mentry::shots {
namespace {

// Prompts as the terminal shows them, in UTF-8 and without their trailing blank.
const std::string& kNamePrompt = test::kNamePromptUtf8;
const std::string& kInflectedPrompt = test::kInflectedPromptUtf8;
const std::string& kMapKeyPrompt = test::kGlyphPromptUtf8;
const std::string& kColourPrompt = test::kColourPromptUtf8;
const std::string& kAccuracyPrompt = test::kAccuracyPromptUtf8;
const std::string kReadOnlyReport = "Odottamaton virhe ( 75 )! Ohjelma lopetettiin.";
// The answers of pictureExampleRun in the order they are asked: name, inflected form, map key P,
// colour 2, then 20 and 12, 3 and 1, 6 and 2, and accuracy 7. The refused colours 0 and abc leave
// no trace.
const std::string kExampleLine = "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n";

void expectFile(const test::TempDir& dir, const std::string& bytes) {
    if (dir.readFile("MONSTERS.DAT") != bytes) {
        throw std::runtime_error("MONSTERS.DAT holds \"" + dir.readFile("MONSTERS.DAT") + "\"");
    }
}

// A screen of a maximum and a minimum, pictured with the second answer typed.
void pairScreen(Session& run, const Album& album, const std::string& stem, const std::string& title,
                const std::string& what, const std::string& maximum, const std::string& minimum) {
    run.typeAt(1, "Maximi " + what + ":", maximum);
    run.send("\r");
    run.typeAt(2, "Minimi " + what + ":", minimum);
    // Pictured before the last Return, because that key moves the dialogue on to the next screen.
    album(stem, run.picture(title));
    run.send("\r");
}

// Root's access is never refused, so the refusal needs an ordinary user.
std::vector<std::string> asUnprivilegedUser(const std::string& program) {
    if (geteuid() != 0) return {program};
    return {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", program};
}

}  // namespace

void pictureExampleRun(const std::string& program, const Album& album) {
    test::TempDir dir;
    Session run({program}, dir.path());

    run.typeAt(1, kNamePrompt, "Peikko");
    run.send("\r");
    run.typeAt(2, kInflectedPrompt, "peikkoon");
    album("01-name", run.picture("Screen 1: the name and its form in the hit message"));
    run.send("\r");

    run.waitRow(1, kMapKeyPrompt);
    album("02-map-key", run.picture("Screen 2: the map character, waiting for one key"));
    // One key answers this screen, so no Return follows.
    run.send("P");

    // The rows tell the two refusals apart: 0 brings the prompt back on the very next row, 17,
    // while abc leaves row 18 blank and puts a message on 19, so the third prompt stands on 20.
    run.typeAt(16, kColourPrompt, "0");
    run.send("\r");
    run.typeAt(17, kColourPrompt, "abc");
    run.send("\r");
    run.waitRow(18, "");
    run.waitRow(19, "Redo from start");
    run.typeAt(20, kColourPrompt, "2");
    album("03-colour", run.picture("Screen 3: the palette, and the colour asked again after 0 and "
                                   "after abc"));
    run.send("\r");

    pairScreen(run, album, "04-hit-points", "Screen 4: hit points", "kestopisteet", "20", "12");
    pairScreen(run, album, "05-armour", "Screen 5: armour", "panssari", "3", "1");
    pairScreen(run, album, "06-damage", "Screen 6: damage", "vahinko", "6", "2");

    run.typeAt(1, kAccuracyPrompt, "7");
    album("07-accuracy", run.picture("Screen 7: hit accuracy"));
    run.send("\r");

    run.waitEnd();
    run.waitRow(4, "rivi.");
    album("08-closing", run.picture("The closing screen: how to remove a monster again"));
    expectFile(dir, kExampleLine);
}

void pictureReadOnlyFile(const std::string& program, const Album& album) {
    test::TempDir dir;
    // The unprivileged user must be able to reach the file to be refused by it.
    if (chmod(dir.path().c_str(), 0777) != 0) throw std::runtime_error("chmod " + dir.path());
    const std::string earlier = "Orkki,orkkiin,o,4,5,3,1,0,2,1,5\r\n";
    dir.writeFile("MONSTERS.DAT", earlier);
    if (chmod(dir.filePath("MONSTERS.DAT").c_str(), 0444) != 0) {
        throw std::runtime_error("chmod MONSTERS.DAT");
    }

    Session run(asUnprivilegedUser(program), dir.path());
    // The refusal shows only on the screen: the program is still expected to end with code 0.
    run.waitEnd();
    run.waitRow(1, kReadOnlyReport);
    album("09-read-only-file",
          run.picture("A read-only MONSTERS.DAT: error 75, access refused, before any question"));
    expectFile(dir, earlier);
}

void pictureList(const std::string& program, const Album& album) {
    using namespace std::string_literals;
    test::TempDir dir;
    const std::string monsters =
        "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n"
        "\x99rkki,\x94rkkiin,o,4,5,3,1,0,2,1,5\r\n"
        "Lohik\x84\x84rme,lohik\x84\x84rmeeseen,D,4,120,80,10,5,30,10,9\r\n"
        "Haamu,haamuun,\x00\x3b,9,8,4,0,0,3,1,6\r\n"
        "J\x84ttil\x84isrotta,j\x84ttil\x84isrottaan,r,6,6,3,1,0,2,1,4\r\n"
        "Kummitus,kummitukseen,\x01,10,12,6,0,0,4,2,8\r\n"
        "Velho,velhoon,V,5,2O,10,2,1,4,2,8\r\n"s;
    dir.writeFile("MONSTERS.DAT", monsters);
    // As typed at a shell prompt.
    Session run({"sh", "-c", "printf '$ monster-entry --list\\n'; exec \"$0\" --list", program},
                dir.path());
    // The mistyped line makes the program end with 1; exec put it in the shell's place, so the
    // code is its own.
    run.waitEnd(1);
    run.waitRow(10, "MONSTERS.DAT:7: the maximum hit points '2O' is not a number");
    album("10-list", run.picture("monster-entry --list: the monsters of MONSTERS.DAT, the map "
                                 "characters in their colours, and the report of a mistyped line"));
    expectFile(dir, monsters);
}

}  // namespace mentry::shots
