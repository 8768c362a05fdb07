#pragma once
// The sixteen PC text colours and blink as terminal attribute sequences (SGR), in either 24-bit
// colour or the sixteen ANSI colours.
#include <cstdint>
#include <optional>
#include <string>

namespace mentry::host {

enum class ColourForm { Ansi16, TrueColour };

// 24-bit colour when COLORTERM says the terminal has it ("truecolor" or "24bit").
ColourForm colourFormFor(const char* colorterm);

struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

// The standard palette colour of PC colour `number` (0-15), its 0-63 levels scaled to 0-255.
Rgb paletteColour(int number);

// The ANSI colour (0-7) that shows PC colour `number` modulo 8: the PC order is blue-green-red,
// the ANSI order red-green-blue.
int ansiColour(int number);

// The PC background (0-7) of attribute byte `attribute`.
int backgroundOf(std::uint8_t attribute);
// `attribute` with the background of `backgroundFrom`: its foreground and blink kept.
std::uint8_t withBackground(std::uint8_t attribute, std::uint8_t backgroundFrom);

// The sequence that switches the terminal from attribute byte `current` (nothing: unknown, e.g.
// after SGR 0) to `wanted`, naming only what changes.
std::string sgrChange(std::optional<std::uint8_t> current, std::uint8_t wanted, ColourForm form);

}  // namespace mentry::host
