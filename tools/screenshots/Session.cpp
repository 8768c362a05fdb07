#include "Session.h"

#include <stdexcept>

namespace mentry::shots {
namespace {

constexpr int kScreenTimeoutMs = 5000;
// Long enough for a whole screen to be drawn, short enough to keep the run quick.
constexpr int kQuietMs = 200;

test::PtyOptions terminalOptions(const std::string& workDir) {
    test::PtyOptions options;
    options.workDir = workDir;
    // 24-bit colour: the terminal then shows the PC palette itself, not its own 16 colours.
    options.env = {"COLORTERM=truecolor"};
    return options;
}

}  // namespace

Session::Session(std::vector<std::string> argv, const std::string& workDir)
    : screen_(std::make_unique<test::PtyScreen>(std::move(argv), terminalOptions(workDir))) {}

void Session::fail(const std::string& what) const {
    throw std::runtime_error(what + "\n--- the screen ---\n" + screen_->screenText());
}

void Session::settle() {
    if (!screen_->waitQuiet(kQuietMs, kScreenTimeoutMs)) fail("the screen did not settle");
}

void Session::waitRow(int row, const std::string& text) {
    if (!screen_->waitFor([&] { return screen_->rowText(row) == text; }, kScreenTimeoutMs)) {
        fail("row " + std::to_string(row) + " never read \"" + text + "\"");
    }
    settle();
}

void Session::typeAt(int row, const std::string& prompt, const std::string& answer) {
    waitRow(row, prompt);
    screen_->send(answer);
    waitRow(row, prompt + " " + answer);
}

void Session::waitEnd(int expected) {
    const int code = screen_->waitExit(kScreenTimeoutMs);
    if (code != expected) fail("the program ended with " + std::to_string(code));
}

}  // namespace mentry::shots
