#include "monster/MonsterEntry.h"

#include "datafile/DataFileName.h"
#include "datafile/LineFormat.h"
#include "numtext/NumberText.h"
#include "runtime/RaiseError.h"

namespace mentry {
using namespace datafile;

// The dialogue's words for the rooms it asks and shows through.
using console::FollowUp;
using console::kGraphicsMode;
using console::kTextMode;
using fieldinput::FieldList;
using fieldinput::FieldValue;
using numtext::FieldKind;
using numtext::numberToText;
using numtext::trimLeadingBlanks;
using numtext::trimTrailingBlanks;
namespace colour = console::colour;
namespace field_option = fieldinput::field_option;

namespace {

// One field per question, the prompt shown exactly as given. Made when asked, not before the
// program starts: an allocation there that fails could not even be reported.
FieldList oneFieldQuestion(FieldKind kind) {
    return FieldList{.options = field_option::kNoQuestionMark, .kinds = {kind}};
}

constexpr int kDataChannel = 1;
constexpr std::string_view kSeparatorText(&kFieldSeparator, 1);
// The line's first print statement ends after the colour field.
constexpr std::size_t kFieldsOfFirstStatement = kColourField + 1;

// A map key whose bytes would break the data line: those bytes, or the separator (Alt+Z gives
// 0x00 and 0x2C). No answer can hold them either (Ctrl+Z, or ♪, ◙ and → typed as characters,
// beep).
bool breaksTheLine(std::string_view key) {
    return key.find_first_of(kLineBreakingBytes) != std::string_view::npos ||
           key.find(kFieldSeparator) != std::string_view::npos;
}

// A text answer is written into the line unquoted: a separator in it would shift every later field.
bool holdsNoSeparator(const std::vector<FieldValue>& values) {
    return std::get<std::string>(values.front()).find(kFieldSeparator) == std::string::npos;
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

constexpr float kLowerBound = 0.0f;   // exclusive, for the colour and the accuracy
constexpr float kUpperBound = 11.0f;  // exclusive; the palette shows 1 to 15 all the same
constexpr float kFirstPaletteColour = 1.0f;
constexpr float kLastPaletteColour = 15.0f;
constexpr std::size_t kLongestText = 32767;

constexpr int kDialogueColour = colour::kBrightWhite;
constexpr int kClosingColour = colour::kLightGrey;
constexpr int kReportColour = colour::kRed + colour::kBlink;

}  // namespace

std::string concatenate(std::string_view left, std::string_view right) {
    if (left.size() + right.size() > kLongestText) raiseError(errc::IllegalFunctionCall);
    std::string joined;
    joined.reserve(left.size() + right.size());
    joined.append(left).append(right);
    return joined;
}

std::string numberField(float value) {
    return trimTrailingBlanks(trimLeadingBlanks(numberToText(value)));
}

namespace {

// A field as the data line holds it.
std::string fieldText(const MonsterRecord& record, const MonsterField& field) {
    if (field.number != nullptr) return numberField(record.*field.number);
    return record.*field.text;
}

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
        if (!breaksTheLine(lastKey)) break;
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
    std::string textFields;
    for (std::size_t i = 0; i < kFieldsOfFirstStatement; ++i) {
        textFields = concatenate(textFields, fieldText(record, kMonsterRecordFields[i]));
        textFields = concatenate(textFields, kSeparatorText);
    }
    output_.printItem(std::string_view(textFields));
    output_.endPrintStatement();

    output_.selectOutputChannel(kDataChannel);
    std::string numberFields;
    for (std::size_t i = kFieldsOfFirstStatement; i < kMonsterFieldCount; ++i) {
        if (i > kFieldsOfFirstStatement) numberFields = concatenate(numberFields, kSeparatorText);
        numberFields = concatenate(numberFields, fieldText(record, kMonsterRecordFields[i]));
    }
    output_.printItem(std::string_view(numberFields), FollowUp::LineEnd);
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
        const bool aboveLower = answer > kLowerBound;
        const bool belowUpper = answer < kUpperBound;
        if (aboveLower && belowUpper) return answer;
    }
}

}  // namespace mentry
