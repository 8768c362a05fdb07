#pragma once
// The in-memory console for the input tests: the real text screen and console output on a
// scripted device, with the line editor, prompted input and key poll wired as the program does.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/ConsoleOutput.h"
#include "console/KeyPoll.h"
#include "console/RedirectedInput.h"
#include "console/TextScreen.h"
#include "fieldinput/FieldInput.h"
#include "keys/ScanCodes.h"
#include "lineeditor/LineEditor.h"
#include "runtime/Program.h"
#include "runtime/RunTimeErrors.h"
#include "support/FakeDevice.h"

namespace mentry::test {

// A script that runs out while the editor waits is a broken test, not a hang.
struct ScriptExhausted {};

// Keeps the cursor as each wait for a key showed it.
class ScriptedDevice : public FakeDevice {
  public:
    ScriptedDevice(bool fromKeyboard, bool toScreen) {
        keyboard = fromKeyboard;
        screen = toScreen;
    }

    std::vector<console::ConsoleCursor> cursorsShown;
    // Off: every key comes alone, as typed by hand; on: the whole script waits at once.
    bool typeAhead = false;

    bool keyWaiting() override { return typeAhead && FakeDevice::keyWaiting(); }

    std::optional<mentry::keys::KeyPress> nextKey(bool wait) override {
        if (wait && keys.empty()) throw ScriptExhausted{};
        return FakeDevice::nextKey(wait);
    }
    void present(const console::ScreenState& state) override {
        FakeDevice::present(state);
        cursorsShown.push_back(state.cursor);
    }
    void feedInput(const std::string& bytes) {
        for (char byte : bytes)
            input.push_back(static_cast<std::uint8_t>(byte));
    }
};

struct InputRig {
    runtime::RunTimeErrors errors;
    runtime::Program program{errors};
    ScriptedDevice device;
    console::TextScreen screen;
    console::ConsoleOutput output{screen, device};
    console::RedirectedInput input{device};
    lineeditor::LineEditor editor{screen, output, device, input};
    fieldinput::FieldInput fields{output, editor};
    console::KeyPoll poll{screen, device, input};
    std::string direct;  // what the run-time wrote past the console

    explicit InputRig(bool fromKeyboard = true, bool toScreen = true)
        : device(fromKeyboard, toScreen) {
        program.slots().writeDirect = [this](std::string_view text) {
            direct += text;
            output.writeDirect(text);
        };
    }

    // Runs `step` as the program's main routine, as the program runs its dialogue: the exit code
    // when the step ended the program, nothing when it returned.
    std::optional<int> runToTheEnd(const std::function<void()>& step) {
        bool returned = false;
        program.slots().mainRoutine = [&] {
            step();
            returned = true;
        };
        const int exitCode = program.startProgram();
        if (returned) return std::nullopt;
        return exitCode;
    }

    console::ScreenState& state() { return screen.state(); }
    void placeCursor(int row, int column) {
        state().cursor.row = row;
        state().cursor.column = column;
    }
    // Each element is one key string; a longer one that is not an extended key is typed byte by
    // byte.
    void type(const std::vector<std::string>& script) {
        for (const std::string& key : script) {
            if (key.size() > 1 && key[0] != '\0') {
                device.typeText(key);
            } else {
                device.typeKey(key);
            }
        }
    }
    void writePrompt(std::string_view prompt) {
        for (char byte : prompt)
            output.writeConsoleByte(static_cast<std::uint8_t>(byte));
    }
    // The row's characters with trailing blanks dropped.
    std::string row(int number) const {
        std::string text;
        for (int column = 1; column <= 80; ++column) {
            text.push_back(static_cast<char>(screen.state().cell(number, column).character));
        }
        return text.erase(text.find_last_not_of(' ') + 1);
    }
};

// Key strings of the PC keyboard.
namespace keys {
inline std::string extended(int scanCode) {
    return std::string{'\0', static_cast<char>(scanCode)};
}
inline const std::string enter = "\r";
inline const std::string backspace = "\b";
inline const std::string tab = "\t";
inline const std::string esc = "\x1b";
inline const std::string ctrlC = "\x03";
inline const std::string ctrlJ = "\n";
inline const std::string ctrlT = "\x14";
inline const std::string ctrlR = "\x12";
inline const std::string f1 = extended(mentry::keys::scan::kF1);
inline const std::string f12 = extended(mentry::keys::scan::kF12);
inline const std::string up = extended(mentry::keys::scan::kUp);
inline const std::string left = extended(mentry::keys::scan::kLeft);
inline const std::string right = extended(mentry::keys::scan::kRight);
inline const std::string home = extended(mentry::keys::scan::kHome);
inline const std::string end = extended(mentry::keys::scan::kEnd);
inline const std::string pageUp = extended(mentry::keys::scan::kPageUp);
inline const std::string insert = extended(mentry::keys::scan::kInsert);
inline const std::string del = extended(mentry::keys::scan::kDelete);
inline const std::string ctrlLeft = extended(mentry::keys::scan::kCtrlLeft);
inline const std::string ctrlRight = extended(mentry::keys::scan::kCtrlRight);
inline const std::string ctrlEnd = extended(mentry::keys::scan::kCtrlEnd);
inline const std::string altA = extended(mentry::keys::scan::kAltA);
inline const std::string altEnter = extended(mentry::keys::scan::kAltEnter);
}  // namespace keys

}  // namespace mentry::test
