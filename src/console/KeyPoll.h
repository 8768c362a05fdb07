#pragma once
// The key poll: one key string (empty, one byte, or 0x00 and a scan code) without waiting.
#include <string>

#include "console/ConsoleDevice.h"
#include "console/RedirectedInput.h"
#include "console/TextScreen.h"
#include "runtime/EndOutcomes.h"

namespace mentry::console {

class KeyPoll {
  public:
    // The screen is shown before each poll, so it is up to date while the caller's loop waits.
    KeyPoll(TextScreen& screen, ConsoleDevice& device, RedirectedInput& input)
        : screen_(screen), device_(device), input_(input) {}

    // Redirected: one character, waiting for it; at the end of the input, InputEndOutcome.
    std::string pollKey();
    // For the caller's loop between two empty polls: sleeps until a key may have come (or the
    // screen must be shown again). Redirected input needs no sleep: the poll waits for its byte.
    void awaitKey();
    // The caller took a line end as its answer: the line feed of a CR LF pair of redirected input
    // goes with it, as after a line editor's answer.
    void lineEndTaken(const std::string& key);

  private:
    std::string pollKeyboard();

    TextScreen& screen_;
    ConsoleDevice& device_;
    RedirectedInput& input_;
};

}  // namespace mentry::console
