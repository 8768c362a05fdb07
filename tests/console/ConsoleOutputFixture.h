/*
 * Wires a screen model and a fake device to one console output and gives the tests short ways to
 * place the cursor, print and compare. The helpers work directly on the live screen state, while
 * printing goes through the output under test. Derived fixtures choose between a screen and
 * redirected output through the constructor argument.
 */
#pragma once
// A console on an in-memory device, with helpers that read the screen back as text.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "console/ConsoleOutput.h"
#include "console/TextScreen.h"
#include "runtime/RaiseError.h"
#include "support/FakeDevice.h"

namespace mentry::test {

// Sets the flag on the device before it is handed on, so an output constructed on it finds the
// flag in place.
inline test::FakeDevice deviceWithScreen(bool screen) {
    test::FakeDevice device;
    device.screen = screen;
    return device;
}

// The code an operation raised, or 0 when it completed.
inline runtime::ErrorCode raisedBy(const std::function<void()>& operation) {
    // Catches RaisedError alone; an exception of another type passes through and fails the test.
    try {
        operation();
    } catch (const runtime::RaisedError& error) {
        return error.code;
    }
    return 0;
}

class ConsoleFixture : public ::testing::Test {
  protected:
    explicit ConsoleFixture(bool outputIsScreen = true)
        : device(deviceWithScreen(outputIsScreen)), output(screen, device) {}

    // Returns the live state by reference. A test that needs the state from before an operation
    // has to copy it into a ScreenState of its own.
    console::ScreenState& state() { return screen.state(); }
    console::ConsoleCursor& cursor() { return screen.state().cursor; }

    // Stores the values unchecked, which lets a test set the pending column 81.
    void moveTo(int row, int column) {
        cursor().row = row;
        cursor().column = column;
    }
    void print(std::string_view text, console::FollowUp followUp = console::FollowUp::Nothing) {
        output.printItem(text, followUp);
    }
    void expectCursorAt(int row, int column) {
        EXPECT_EQ(cursor().row, row);
        EXPECT_EQ(cursor().column, column);
    }

    // Takes count cells from one row without wrapping; column + count - 1 must stay within the
    // row. Zero bytes are kept as characters of the text.
    std::string textAt(int row, int column, int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += static_cast<char>(state().cell(row, column + i).character);
        }
        return text;
    }
    std::string rowText(int row) { return textAt(row, 1, state().columns); }
    std::uint8_t attributeAt(int row, int column) { return state().cell(row, column).attribute; }
    // Row r shows the letter 'A' + r - 1 in attribute `attribute`, so moved rows can be told apart.
    void letterRows(std::uint8_t attribute) {
        for (int row = 1; row <= state().rows; ++row) {
            for (int column = 1; column <= state().columns; ++column) {
                state().cell(row, column) =
                    console::Cell{static_cast<std::uint8_t>('A' + row - 1), attribute};
            }
        }
    }

    FakeDevice device;
    console::TextScreen screen;
    // Must stay below device and screen, as members are constructed in the order of declaration
    // and this one takes both.
    console::ConsoleOutput output;
};

}  // namespace mentry::test
