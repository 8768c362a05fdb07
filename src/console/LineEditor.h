#pragma once
// The line editor: one answer of up to 255 bytes, typed and edited at the cursor.
#include <string>

#include "console/ConsoleDevice.h"
#include "console/ConsoleOutput.h"
#include "console/RedirectedInput.h"
#include "console/TextScreen.h"
#include "runtime/Program.h"

namespace mentry {

class LineEditor {
public:
    LineEditor(TextScreen& screen, ConsoleOutput& output, ConsoleDevice& device,
               RedirectedInput& input, Program& program)
        : screen_(screen), output_(output), device_(device), input_(input), program_(program) {}

    // Returns at Enter; Ctrl-C and Ctrl+Break end the program through the break end; redirected
    // input that ends before a line end raises 62.
    std::string readEditedLine();

private:
    TextScreen& screen_;
    ConsoleOutput& output_;
    ConsoleDevice& device_;
    RedirectedInput& input_;
    Program& program_;
};

}  // namespace mentry
