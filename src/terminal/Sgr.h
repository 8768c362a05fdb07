#pragma once
// The sixteen PC text colours and blink as terminal attribute sequences (SGR), in 24-bit colour,
// in the 256-colour palette or in the sixteen ANSI colours.
#include <cstdint>
#include <optional>
#include <string>

namespace mentry::terminal {

// How the terminal is told a colour: the sixteen ANSI colours take whatever the terminal's theme
// makes of them; the 256-colour palette comes close to the PC colours on every terminal that has
// it; 24-bit colour gives them exactly.
enum class ColourForm { Ansi16, Palette256, TrueColour };

// The richest form the terminal says it shows, from COLORTERM, TERM, XTERM_VERSION and TMUX (any
// may be unset): 24-bit colour when COLORTERM is "truecolor" or "24bit" or TERM ends in
// "-direct"; the 256-colour palette when TERM names a 256-colour terminal ("xterm-256color",
// anything with "256col"), or when the terminal is xterm (it sets XTERM_VERSION, names itself
// plain "xterm" and takes COLORTERM from its children) or tmux (it sets TMUX and draws 256
// colours whatever TERM says); else the sixteen ANSI colours.
ColourForm colourFormFor(const char* colorterm, const char* term,
                         const char* xtermVersion = nullptr, const char* tmux = nullptr);
// The same, from this process's environment.
ColourForm environmentColourForm();

struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

// The standard palette colour of PC colour `number` (0-15), its 0-63 levels scaled to 0-255.
Rgb paletteColour(int number);

// The entry (16-255) of the 256-colour palette's colour cube or grey ramp nearest PC colour
// `number` (0-15).
int palette256Colour(int number);

// The ANSI colour (0-7) that shows PC colour `number` modulo 8: the PC order is blue-green-red,
// the ANSI order red-green-blue.
int ansiColour(int number);

// The PC background (0-7) of attribute byte `attribute`. Inline: the renderer asks it of every
// blank it compares.
constexpr int backgroundOf(std::uint8_t attribute) {
    return (attribute >> 4) & 0x07;
}
// `attribute` with the background of `backgroundFrom`: its foreground and blink kept.
constexpr std::uint8_t withBackground(std::uint8_t attribute, std::uint8_t backgroundFrom) {
    return static_cast<std::uint8_t>((attribute & 0x8F) | (backgroundFrom & 0x70));
}

// The sequence that switches the terminal from attribute byte `current` (nothing: unknown, e.g.
// after SGR 0) to `wanted`, naming only what changes.
std::string sgrChange(std::optional<std::uint8_t> current, std::uint8_t wanted, ColourForm form);
// The same, at the end of `out`: no string of its own to make.
void appendSgrChange(std::string& out, std::optional<std::uint8_t> current, std::uint8_t wanted,
                     ColourForm form);

// `number` in decimal at the end of `out`: a control sequence's parameter.
void appendDecimal(std::string& out, int number);

}  // namespace mentry::terminal
