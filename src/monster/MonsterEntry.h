#pragma once
// src/monster/: the program's own work, the monster entry dialogue and its data-file line, on top
// of the console and the files.
// The monster entry: the dialogue, the data-file line and the report of an unexpected error.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "console/KeyPoll.h"
#include "console/TextScreen.h"
#include "datafile/MonsterLine.h"
#include "datafile/MonsterRecord.h"
#include "fieldinput/FieldInput.h"
#include "files/FileChannels.h"
#include "runtime/Program.h"

namespace mentry::monster {

// The line's fields and their texts are built in the data file's room, where an import builds
// its lines too.
using datafile::concatenate;
using datafile::FieldTexts;
using datafile::monsterLineText;
using datafile::numberField;

// An edit's start: the old line's fields as the file holds them.
using OldFields = std::array<std::string_view, datafile::kMonsterFieldCount>;

// What became of an edit's new line, for the closing screen.
struct EditEnd {
    enum class Kind { Written, Unchanged, DryRun, Refused };
    Kind kind = Kind::Refused;
    std::string fileName;    // MONSTERS.DAT, or the name the file has
    std::string backupName;  // MONSTERS.BAK, or the name after the file's own
};
// Puts the new line, field by field, in place of the old one.
using PutEditedLine = std::function<EditEnd(const FieldTexts& fields)>;

class MonsterEntry {
  public:
    MonsterEntry(runtime::RunTimeErrors& errors, runtime::Program& program,
                 console::TextScreen& screen, console::ConsoleOutput& output,
                 console::KeyPoll& keys, fieldinput::FieldInput& input, files::FileChannels& files)
        : errors_(errors),
          program_(program),
          screen_(screen),
          output_(output),
          keys_(keys),
          input_(input),
          files_(files) {}

    void runMonsterEntry();
    // The same seven screens, every answer starting out as the old line's field; a field left
    // as it was keeps its bytes. No file is opened: `put` writes the line at the end.
    void runMonsterEdit(const OldFields& old, const PutEditedLine& put);
    void writeMonsterLine(const datafile::MonsterRecord& record);
    [[noreturn]] void reportUnexpectedError();

  private:
    // The answers of one dialogue and, for an edit, which fields were left as they were.
    struct Answers {
        datafile::MonsterRecord record;
        std::array<bool, datafile::kMonsterFieldCount> kept{};
    };

    void resetConsole();
    Answers askMonster(const OldFields* old);
    std::string askMapKey(const std::string_view* oldKey);
    void showClosingLines(const std::vector<std::string>& lines);
    std::string askText(std::string_view prompt, fieldinput::StartingAnswer* start);
    float askNumber(std::string_view prompt, fieldinput::StartingAnswer* start);
    float askInRange(std::string_view prompt, fieldinput::StartingAnswer* start);

    runtime::RunTimeErrors& errors_;
    runtime::Program& program_;
    console::TextScreen& screen_;
    console::ConsoleOutput& output_;
    console::KeyPoll& keys_;
    fieldinput::FieldInput& input_;
    files::FileChannels& files_;
};

}  // namespace mentry::monster
