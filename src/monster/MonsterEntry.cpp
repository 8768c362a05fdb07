#include "monster/MonsterEntry.h"

#include "datafile/DataFileName.h"
#include "datafile/LineFormat.h"
#include "datafile/MonsterLine.h"
#include "runtime/RaiseError.h"

namespace mentry {
using namespace datafile;

// The dialogue's words for the rooms it asks and shows through.
using console::FollowUp;
using console::kGraphicsMode;
using console::kTextMode;
using fieldinput::FieldValue;
using fieldinput::oneFieldQuestion;
using numtext::FieldKind;
namespace colour = console::colour;

namespace {

constexpr int kDataChannel = 1;

// The line-breaking bytes beep in the line editor instead (Ctrl+Z, or ♪, ◙ and → typed as
// characters), so only the separator is left for the answer to hold.
bool holdsNoSeparator(const std::vector<FieldValue>& values) {
    return textFitsTheLine(std::get<std::string>(values.front()));
}

// Code page 437: 0x94 is "ö", 0x84 is "ä" (no hex digit follows either escape in these texts).
constexpr std::string_view kNamePrompt = "Hirvi\x94n nimi: ";
constexpr std::string_view kInflectedPrompt = "Taivutus (esim. 'Osut \x94rkkiin.'): ";
constexpr std::string_view kMapKeyPrompt = "Hirvi\x94n merkki: ";
constexpr std::string_view kColourPrompt = "V\x84ri: ";
constexpr std::string_view kClosingLines[] = {
    "Ei virheit\x84.",
    "Jos haluat poistaa hirvi\x94n, sinun t\x84ytyy tehd\x84 se manuaalisesti:",
    "Etsi tiedostosta MONSTERS.DAT rivi, jonka alussa on hirvi\x94si nimi ja poista koko",
    "rivi.",
};

constexpr float kFirstPaletteColour = 1.0f;
constexpr float kLastPaletteColour = 15.0f;

constexpr int kDialogueColour = colour::kBrightWhite;
constexpr int kClosingColour = colour::kLightGrey;
constexpr int kReportColour = colour::kRed + colour::kBlink;

}  // namespace

void MonsterEntry::runMonsterEntry() {
    errors_.setErrorHandler([this] { reportUnexpectedError(); });
    program_.setReportSubject(kDataFileName);
    screen_.setScreenMode(kGraphicsMode);
    screen_.setScreenMode(kTextMode);
    screen_.setColour(kDialogueColour);
    files_.openAppend(kDataFileName, kDataChannel);

    MonsterRecord record;
    record.name = askText(kNamePrompt);
    record.inflectedName = askText(kInflectedPrompt);
    screen_.clearScreen();

    output_.printItem(kMapKeyPrompt);
    std::string lastKey;
    for (;;) {
        lastKey = keys_.pollKey();
        if (lastKey.empty()) {
            keys_.awaitKey();
            continue;
        }
        if (!keyBreaksTheLine(lastKey)) break;
        output_.bell();
    }
    output_.printItem(std::string_view(lastKey), FollowUp::LineEnd);
    record.mapKey = lastKey;
    screen_.clearScreen();

    for (float counter = kFirstPaletteColour; counter <= kLastPaletteColour; counter += 1.0f) {
        screen_.setColour(static_cast<int>(counter));  // the counter holds whole numbers
        output_.printItem(counter, FollowUp::LineEnd);
    }
    screen_.setColour(kDialogueColour);
    record.colour = askInRange(kColourPrompt);
    screen_.clearScreen();

    record.maxHitPoints = askNumber("Maximi kestopisteet: ");
    record.minHitPoints = askNumber("Minimi kestopisteet: ");
    screen_.clearScreen();
    record.maxArmour = askNumber("Maximi panssari: ");
    record.minArmour = askNumber("Minimi panssari: ");
    screen_.clearScreen();
    record.maxDamage = askNumber("Maximi vahinko: ");
    record.minDamage = askNumber("Minimi vahinko: ");
    screen_.clearScreen();
    record.hitAccuracy = askInRange("Osumatarkkuus (1-10): ");
    screen_.clearScreen();

    writeMonsterLine(record);
    files_.closeChannel({kDataChannel});
    screen_.clearScreen();
    screen_.setColour(kClosingColour);
    for (std::string_view line : kClosingLines)
        output_.printItem(line, FollowUp::LineEnd);
}

void MonsterEntry::writeMonsterLine(const MonsterRecord& record) {
    // Two print statements: the texts and the colour, each field closed by its comma, then the
    // numbers and the line end.
    output_.selectOutputChannel(kDataChannel);
    output_.printItem(std::string_view(firstStatementText(record)));
    output_.endPrintStatement();

    output_.selectOutputChannel(kDataChannel);
    output_.printItem(std::string_view(secondStatementText(record)), FollowUp::LineEnd);
}

void MonsterEntry::reportUnexpectedError() {
    screen_.setColour(kReportColour);
    output_.printItem(std::string_view("Odottamaton virhe ("));
    output_.printItem(errors_.lastErrorNumber());
    output_.printItem(std::string_view(")! Ohjelma lopetettiin."), FollowUp::LineEnd);
    program_.endProgram();
}

std::string MonsterEntry::askText(std::string_view prompt) {
    std::vector<FieldValue> values = input_.inputFields(prompt, oneFieldQuestion(FieldKind::Text),
                                                        holdsNoSeparator, kLineBreakingBytes);
    output_.endPrintStatement();
    return std::get<std::string>(values.front());
}

float MonsterEntry::askNumber(std::string_view prompt) {
    std::vector<FieldValue> values =
        input_.inputFields(prompt, oneFieldQuestion(FieldKind::Single), {}, kLineBreakingBytes);
    output_.endPrintStatement();
    return std::get<float>(values.front());
}

float MonsterEntry::askInRange(std::string_view prompt) {
    for (;;) {
        const float answer = askNumber(prompt);
        if (inAnswerRange(answer)) return answer;
    }
}

}  // namespace mentry
