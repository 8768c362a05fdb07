// Any stream of keys (or of redirected input bytes) into the real line editor on the in-memory
// console: every answer is a legal edit line, the cursor never leaves the screen, and the screen
// shows the answer where it was typed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "support/InputRig.h"

namespace mentry::fuzz {
namespace {

using test::InputRig;

constexpr std::uint8_t kUnreportedCode = 0xFF;

struct Setup {
    bool fromKeyboard;
    bool toScreen;
    bool typeAhead;
    bool keyLabels;
    bool lineEndAfterAnswer;
    int row;
    int column;
};

// The first three bytes: the mode bits, then the row and the column where the answer starts.
Setup setupFrom(std::string_view& input) {
    const auto mode = static_cast<std::uint8_t>(input[0]);
    const auto row = static_cast<std::uint8_t>(input[1]);
    const auto column = static_cast<std::uint8_t>(input[2]);
    input.remove_prefix(3);
    return Setup{(mode & 1) == 0,  (mode & 2) == 0, (mode & 4) != 0, (mode & 8) != 0,
                 (mode & 16) != 0, 1 + row % 24,    1 + column % 81};
}

// A zero byte and the next one make an extended key (a code that no scan code uses stands for an
// unreported key); any other byte is a one-byte key.
void typeKeys(InputRig& rig, std::string_view keys) {
    for (std::size_t at = 0; at < keys.size(); ++at) {
        if (keys[at] != '\0' || at + 1 == keys.size()) {
            rig.device.typeKey(std::string(1, keys[at]));
            continue;
        }
        const auto code = static_cast<std::uint8_t>(keys[++at]);
        if (code == kUnreportedCode) {
            rig.device.typeUnreported();
        } else {
            rig.device.typeKey(std::string{'\0', static_cast<char>(code)});
        }
    }
    rig.device.typeKey("\r");  // every script ends its last answer
}

void checkCursor(const console::ConsoleCursor& cursor) {
    FUZZ_CHECK(cursor.row >= 1 && cursor.row <= 25);
    FUZZ_CHECK(cursor.column >= 1 && cursor.column <= 81);
}

// Screen places counted from the top of everything the window ever showed, so that scrolling
// does not move them.
struct Place {
    long long row;
    int column;
};

Place startPlace(const console::ScreenState& state) {
    const long long row = state.cursor.row + static_cast<long long>(state.windowScrolls);
    if (state.cursor.column > 80) return {row + 1, 1};
    return {row, state.cursor.column};
}

// Where each byte of the answer stands now, the bytes whose rows are still on the screen must
// show it.
void checkShown(const console::ScreenState& state, Place start, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const long long offset = start.column - 1 + static_cast<long long>(i);
        const long long row = start.row + offset / 80 - static_cast<long long>(state.windowScrolls);
        if (row < 1) continue;
        FUZZ_CHECK(row <= 24);
        const int column = static_cast<int>(offset % 80) + 1;
        FUZZ_CHECK(state.cell(static_cast<int>(row), column).character ==
                   static_cast<std::uint8_t>(text[i]));
    }
}

void checkAnswer(InputRig& rig, const Setup& setup, Place start, const std::string& text) {
    FUZZ_CHECK(text.size() <= 255);
    FUZZ_CHECK(text.find_first_of("\r\t\n") == std::string::npos);
    // Keys the keyboard cannot deliver as characters never reach the text.
    if (setup.fromKeyboard) FUZZ_CHECK(text.find_first_of("\xFD\xE0\xF0") == std::string::npos);
    const console::ScreenState& state = rig.state();
    FUZZ_CHECK(state.cells.size() == 80u * 25u);
    checkCursor(state.cursor);
    if (setup.toScreen) {
        checkShown(state, start, text);
    } else {
        FUZZ_CHECK(std::string_view(rig.device.output).ends_with(text));
    }
}

// Answers until the keys or the input run out; a break ends the program and so the run.
void editLines(InputRig& rig, const Setup& setup) {
    try {
        for (;;) {
            if (setup.fromKeyboard && rig.device.keys.empty()) return;
            const Place start = startPlace(rig.state());
            const std::string text = rig.editor.readEditedLine();
            checkAnswer(rig, setup, start, text);
            if (setup.lineEndAfterAnswer) rig.output.consoleLineEnd();
        }
    } catch (const runtime::BreakOutcome&) {
    } catch (const runtime::RaisedError& error) {
        // The only error of the editor: redirected input that ends inside an answer.
        FUZZ_CHECK(!setup.fromKeyboard);
        FUZZ_CHECK(error.code == runtime::errc::InputPastEndOfFile);
    }
    for (const console::ConsoleCursor& cursor : rig.device.cursorsShown)
        checkCursor(cursor);
    checkCursor(rig.state().cursor);
}

}  // namespace
}  // namespace mentry::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mentry::fuzz;
    if (size < 3) return 0;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const Setup setup = setupFrom(input);
    InputRig rig(setup.fromKeyboard, setup.toScreen);
    rig.device.typeAhead = setup.typeAhead;
    if (setup.keyLabels) rig.screen.toggleKeyLabels();
    rig.placeCursor(setup.row, setup.column);
    if (setup.fromKeyboard) {
        typeKeys(rig, input);
    } else {
        rig.device.feedInput(std::string(input));
    }
    editLines(rig, setup);
    return 0;
}
