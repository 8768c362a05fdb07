/*
 * Runs the dialogue that asks for one monster, field by field, and turns the answers into a line
 * of the data file. A new monster is appended through an open channel, while an edit hands its
 * field texts to a callback and shows closing words chosen by the result. Both paths reset the
 * console first and share one series of questions, which for an edit also carries the old texts as
 * starting answers and notes which were kept. The questions fill a record, and the texts of the
 * line are made from it only after the last answer.
 */
#include "monster/MonsterEntry.h"

#include <iterator>

#include "datafile/DataFileName.h"
#include "datafile/LineFormat.h"
#include "datafile/MonsterLine.h"
#include "runtime/RaiseError.h"

namespace mentry::monster {
using namespace datafile;

// The dialogue's words for the rooms it asks and shows through.
using console::FollowUp;
using console::kGraphicsMode;
using console::kTextMode;
using fieldinput::FieldValue;
using fieldinput::oneFieldQuestion;
using fieldinput::StartingAnswer;
using numtext::FieldKind;
namespace colour = console::colour;

namespace {

// Opening, writing and closing must name the same channel, so the number stands here once.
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

// The dialogue's words after an edit, with the file's and its backup's names.
std::vector<std::string> editClosingLines(const EditEnd& end) {
    // Built ahead of the switch because two of the outcomes end with it.
    const std::string nothingWritten =
        "Tiedostoon " + end.fileName + " ei kirjoitettu mit\x84\x84n.";
    switch (end.kind) {
        case EditEnd::Kind::Written:
            return {"Hirvi\x94 muutettiin.", "Edellinen tiedosto on nyt " + end.backupName + "."};
        case EditEnd::Kind::Unchanged:
            return {"Hirvi\x94t\x84 ei muutettu: vastaukset olivat samat kuin ennen.",
                    nothingWritten};
        case EditEnd::Kind::DryRun:
            return {"Koeajo: hirvi\x94t\x84 ei muutettu.", nothingWritten};
        case EditEnd::Kind::Refused:
            break;
    }
    // A refused edit leaves the switch by its break and gets these lines, which promise the reason
    // after the program's end instead of giving it here.
    return {"Hirvi\x94t\x84 ei muutettu.",
            "Syy ja uusi rivi n\x84ytet\x84\x84n, kun ohjelma p\x84\x84ttyy."};
}

// The fields that questions ask for by their meaning.
constexpr std::size_t kNameField = monsterFieldIndex("name");
constexpr std::size_t kInflectedField = monsterFieldIndex("inflected name");
constexpr std::size_t kMaxHitPointsField = monsterFieldIndex("maximum hit points");
constexpr std::size_t kMinHitPointsField = monsterFieldIndex("minimum hit points");
constexpr std::size_t kMaxArmourField = monsterFieldIndex("maximum armour");
constexpr std::size_t kMinArmourField = monsterFieldIndex("minimum armour");
constexpr std::size_t kMaxDamageField = monsterFieldIndex("maximum damage");
constexpr std::size_t kMinDamageField = monsterFieldIndex("minimum damage");

// Enter (or a line end of redirected answers) at the map key of an edit keeps the old key: it is
// never a map key itself.
bool isLineEnd(std::string_view key) {
    return key == "\r" || key == "\n";
}

// Floats, because the counter itself is printed as a number. Whole numbers this small are exact in
// a float, so adding 1.0 reaches 15.0 exactly and the loop prints 1 to 15.
constexpr float kFirstPaletteColour = 1.0f;
constexpr float kLastPaletteColour = 15.0f;

constexpr int kDialogueColour = colour::kBrightWhite;
constexpr int kClosingColour = colour::kLightGrey;
constexpr int kReportColour = colour::kRed + colour::kBlink;

}  // namespace

// The error handler is set before anything else, so that an error in the rest of the dialogue,
// such as in opening the file, ends in the report. It holds this object's address: the object must
// stay where it is for as long as the handler can be called.
void MonsterEntry::resetConsole() {
    errors_.setErrorHandler([this] { reportUnexpectedError(); });
    program_.setReportSubject(kDataFileName);
    screen_.setScreenMode(kGraphicsMode);
    screen_.setScreenMode(kTextMode);
    screen_.setColour(kDialogueColour);
}

// The file is opened before the first question, so a failure to open it shows before anything has
// been typed. The closing lines, which say that there were no errors, come only after the channel
// is closed.
void MonsterEntry::runMonsterEntry() {
    resetConsole();
    files_.openAppend(kDataFileName, kDataChannel);
    const Answers answers = askMonster(nullptr);
    writeMonsterLine(answers.record);
    files_.closeChannel({kDataChannel});
    showClosingLines({std::begin(kClosingLines), std::end(kClosingLines)});
}

// No channel is opened here: the writing is left to `put`. The old fields are views, so the text
// behind them must live until the answers have been copied into `fields`.
void MonsterEntry::runMonsterEdit(const OldFields& old, const PutEditedLine& put) {
    resetConsole();
    const Answers answers = askMonster(&old);
    FieldTexts fields;
    for (std::size_t i = 0; i < kMonsterFieldCount; ++i) {
        // A kept field is copied as its old text and not rebuilt from the record, since a number
        // that went through a float could come back spelled otherwise: an old "07" stays "07".
        fields[i] = answers.kept[i] ? std::string(old[i])
                                    : fieldText(answers.record, kMonsterRecordFields[i]);
    }
    showClosingLines(editClosingLines(put(fields)));
}

// A null `old` means a new monster: the questions get no starting answer and no field counts as
// kept. Otherwise each question gets a pointer into `starts`, whose `unchanged` marks are gathered
// into `kept` after the last question.
MonsterEntry::Answers MonsterEntry::askMonster(const OldFields* old) {
    std::array<StartingAnswer, kMonsterFieldCount> starts{};
    if (old) {
        for (std::size_t i = 0; i < kMonsterFieldCount; ++i)
            starts[i].text = (*old)[i];
    }
    auto start = [&](std::size_t field) { return old ? &starts[field] : nullptr; };

    Answers answers;
    MonsterRecord& record = answers.record;
    record.name = askText(kNamePrompt, start(kNameField));
    record.inflectedName = askText(kInflectedPrompt, start(kInflectedField));
    screen_.clearScreen();

    record.mapKey = askMapKey(old ? &(*old)[kMapField] : nullptr);
    // The map key is read by single key presses and not as a field, so its mark is set here.
    // Pressing the old key again counts as unchanged, just as Enter does.
    starts[kMapField].unchanged = old && record.mapKey == (*old)[kMapField];
    screen_.clearScreen();

    for (float counter = kFirstPaletteColour; counter <= kLastPaletteColour; counter += 1.0f) {
        screen_.setColour(static_cast<int>(counter));  // the counter holds whole numbers
        output_.printItem(counter, FollowUp::LineEnd);
    }
    // The loop leaves the colour of its last number behind; setting it here keeps the prompt's
    // colour independent of where the palette list ends.
    screen_.setColour(kDialogueColour);
    record.colour = askInRange(kColourPrompt, start(kColourField));
    screen_.clearScreen();

    record.maxHitPoints = askNumber("Maximi kestopisteet: ", start(kMaxHitPointsField));
    record.minHitPoints = askNumber("Minimi kestopisteet: ", start(kMinHitPointsField));
    screen_.clearScreen();
    record.maxArmour = askNumber("Maximi panssari: ", start(kMaxArmourField));
    record.minArmour = askNumber("Minimi panssari: ", start(kMinArmourField));
    screen_.clearScreen();
    record.maxDamage = askNumber("Maximi vahinko: ", start(kMaxDamageField));
    record.minDamage = askNumber("Minimi vahinko: ", start(kMinDamageField));
    screen_.clearScreen();
    record.hitAccuracy = askInRange("Osumatarkkuus (1-10): ", start(kAccuracyField));
    screen_.clearScreen();

    for (std::size_t i = 0; i < kMonsterFieldCount; ++i)
        answers.kept[i] = old && starts[i].unchanged;
    return answers;
}

std::string MonsterEntry::askMapKey(const std::string_view* oldKey) {
    output_.printItem(kMapKeyPrompt);
    // The old key stands where a pressed key is echoed; the key taken is echoed over it.
    const console::ConsoleCursor afterPrompt = screen_.state().cursor;
    // Only a screen lets the cursor go back. With old key D and new key T, the T replaces the D
    // there, while redirected output would hold both, so the old key is left out of it.
    const bool oldKeyShown = oldKey && output_.outputIsScreen();
    if (oldKeyShown) output_.printItem(*oldKey);
    std::string lastKey;
    for (;;) {
        lastKey = keys_.pollKey();
        if (lastKey.empty()) {
            keys_.awaitKey();
            continue;
        }
        // Tested before the check for line-breaking keys, which would answer Enter with a beep.
        // Without an old key there is nothing to keep, and the line end goes on to that check.
        if (oldKey && isLineEnd(lastKey)) {
            keys_.lineEndTaken(lastKey);
            lastKey = std::string(*oldKey);
            break;
        }
        if (!keyBreaksTheLine(lastKey)) break;
        output_.bell();
    }
    if (oldKeyShown) {
        // Only the position is put back, from a copy taken before the old key was printed; the
        // rest of the cursor's state stays as it is now.
        screen_.state().cursor.row = afterPrompt.row;
        screen_.state().cursor.column = afterPrompt.column;
    }
    output_.printItem(std::string_view(lastKey), FollowUp::LineEnd);
    return lastKey;
}

void MonsterEntry::showClosingLines(const std::vector<std::string>& lines) {
    screen_.clearScreen();
    screen_.setColour(kClosingColour);
    for (const std::string& line : lines)
        output_.printItem(std::string_view(line), FollowUp::LineEnd);
}

void MonsterEntry::writeMonsterLine(const MonsterRecord& record) {
    const FieldTexts fields = fieldTexts(record);
    // Two print statements: the texts and the colour, each field closed by its comma, then the
    // numbers and the line end.
    output_.selectOutputChannel(kDataChannel);
    // The separator added at the end joins the two statements into one line: if the first part
    // ends with 4 and the second starts with 20, the file gets "4," and then "20".
    const std::string textFields =
        concatenate(joinedFields(fields, 0, kFieldsOfFirstStatement), kSeparatorText);
    output_.printItem(std::string_view(textFields));
    output_.endPrintStatement();

    // The channel is selected anew for the second statement, as a selection lasts for one
    // statement only. That is also why the closing lines later reach the screen without selecting
    // it.
    output_.selectOutputChannel(kDataChannel);
    const std::string numberFields =
        joinedFields(fields, kFieldsOfFirstStatement, kMonsterFieldCount);
    output_.printItem(std::string_view(numberFields), FollowUp::LineEnd);
}

// The three items form one line: error number 53 gives "Odottamaton virhe (53)! Ohjelma
// lopetettiin." The program is ended last, once the report is printed.
void MonsterEntry::reportUnexpectedError() {
    screen_.setColour(kReportColour);
    output_.printItem(std::string_view("Odottamaton virhe ("));
    output_.printItem(errors_.lastErrorNumber());
    output_.printItem(std::string_view(")! Ohjelma lopetettiin."), FollowUp::LineEnd);
    program_.endProgram();
}

// The question has a single text field, so the first value is the whole answer and holds a string.
// An answer with a separator in it is turned down by the check, as it would split into two fields
// of the line.
std::string MonsterEntry::askText(std::string_view prompt, StartingAnswer* start) {
    std::vector<FieldValue> values = input_.inputFields(
        prompt, oneFieldQuestion(FieldKind::Text), holdsNoSeparator, kLineBreakingBytes, start);
    output_.endPrintStatement();
    return std::get<std::string>(values.front());
}

// No check is passed along, so limits on the number are up to the caller.
float MonsterEntry::askNumber(std::string_view prompt, StartingAnswer* start) {
    std::vector<FieldValue> values = input_.inputFields(prompt, oneFieldQuestion(FieldKind::Single),
                                                        {}, kLineBreakingBytes, start);
    output_.endPrintStatement();
    return std::get<float>(values.front());
}

// Repeats the same question, without a message, until the answer is in range. The colour and the
// hit accuracy share this range check, so a change to it affects both.
float MonsterEntry::askInRange(std::string_view prompt, StartingAnswer* start) {
    for (;;) {
        const float answer = askNumber(prompt, start);
        if (inAnswerRange(answer)) return answer;
    }
}

}  // namespace mentry::monster
