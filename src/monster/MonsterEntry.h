#pragma once
// src/monster/: the program's own work, the monster entry dialogue and its data-file line, on top
// of the console and the files.
// The monster entry: the dialogue, the data-file line and the report of an unexpected error.
#include <string>
#include <string_view>

#include "console/KeyPoll.h"
#include "console/TextScreen.h"
#include "datafile/MonsterLine.h"
#include "datafile/MonsterRecord.h"
#include "fieldinput/FieldInput.h"
#include "files/FileChannels.h"
#include "runtime/Program.h"

namespace mentry {

// The line's pieces are built in the data file's room, where an import builds its lines too.
using datafile::concatenate;
using datafile::numberField;

class MonsterEntry {
  public:
    MonsterEntry(RunTimeErrors& errors, Program& program, console::TextScreen& screen,
                 console::ConsoleOutput& output, console::KeyPoll& keys,
                 fieldinput::FieldInput& input, FileChannels& files)
        : errors_(errors),
          program_(program),
          screen_(screen),
          output_(output),
          keys_(keys),
          input_(input),
          files_(files) {}

    void runMonsterEntry();
    void writeMonsterLine(const datafile::MonsterRecord& record);
    [[noreturn]] void reportUnexpectedError();

  private:
    std::string askText(std::string_view prompt);
    float askNumber(std::string_view prompt);
    float askInRange(std::string_view prompt);

    RunTimeErrors& errors_;
    Program& program_;
    console::TextScreen& screen_;
    console::ConsoleOutput& output_;
    console::KeyPoll& keys_;
    fieldinput::FieldInput& input_;
    FileChannels& files_;
};

}  // namespace mentry
