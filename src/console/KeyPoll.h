#pragma once
// The key poll: one key string (empty, one byte, or 0x00 and a scan code) without waiting.
#include <string>

#include "console/ConsoleDevice.h"
#include "console/RedirectedInput.h"
#include "runtime/Program.h"

namespace mentry {

class KeyPoll {
public:
    KeyPoll(ConsoleDevice& device, RedirectedInput& input, Program& program)
        : device_(device), input_(input), program_(program) {}

    // Redirected: one byte, waiting for it; the end of the input ends the program in order.
    std::string pollKey();

private:
    ConsoleDevice& device_;
    RedirectedInput& input_;
    Program& program_;
};

}  // namespace mentry
