#pragma once
// An in-memory console device: scripted keys or input bytes in, everything written kept.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "console/ConsoleDevice.h"

namespace mentry::test {

class FakeDevice : public console::ConsoleDevice {
  public:
    bool keyboard = true;                     // standard input is the keyboard
    bool screen = true;                       // standard output is the screen
    std::deque<mentry::keys::KeyPress> keys;  // keyboard type-ahead
    std::deque<std::uint8_t> input;           // redirected standard input
    std::string output;                       // bytes written to standard output
    int presents = 0;
    int bells = 0;
    int discards = 0;
    int awaits = 0;

    void typeKey(std::string bytes) {
        keys.push_back(mentry::keys::KeyPress{mentry::keys::KeyPress::Kind::Key, std::move(bytes)});
    }
    void typeText(const std::string& text) {
        for (char c : text)
            typeKey(std::string(1, c));
    }
    // A character typed as text (a glyph of the terminal's character set): its byte.
    void typeCharacter(std::uint8_t byte) {
        keys.push_back(mentry::keys::KeyPress{mentry::keys::KeyPress::Kind::Text,
                                              std::string(1, static_cast<char>(byte))});
    }
    void typeUnreported() {
        keys.push_back(mentry::keys::KeyPress{mentry::keys::KeyPress::Kind::Unreported, {}});
    }

    bool inputIsKeyboard() override { return keyboard; }
    bool outputIsScreen() override { return screen; }
    std::optional<mentry::keys::KeyPress> nextKey(bool /*wait*/) override {
        if (keys.empty()) return std::nullopt;  // a script never waits forever
        mentry::keys::KeyPress key = keys.front();
        keys.pop_front();
        return key;
    }
    void awaitInput() override { ++awaits; }
    bool keyWaiting() override { return !keys.empty(); }
    void discardTypeAhead() override {
        ++discards;
        keys.clear();
    }
    std::optional<std::uint8_t> readInputByte() override {
        if (input.empty()) return std::nullopt;
        std::uint8_t byte = input.front();
        input.pop_front();
        return byte;
    }
    bool inputByteWaiting() override { return !input.empty(); }
    void present(const console::ScreenState&) override { ++presents; }
    void bell() override {
        ++bells;
        output += '\a';
    }
    void writeOutput(std::string_view bytes) override { output += bytes; }
};

}  // namespace mentry::test
