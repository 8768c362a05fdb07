#include "terminal/Sgr.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace mentry::terminal {

namespace {

struct Levels {
    int red, green, blue;
};

// Red, green and blue from 0 to 63, as the palette is loaded on every mode switch.
constexpr std::array<Levels, 16> kPaletteLevels{{{0, 0, 0},
                                                 {0, 0, 42},
                                                 {0, 42, 0},
                                                 {0, 42, 42},
                                                 {42, 0, 0},
                                                 {42, 0, 42},
                                                 {42, 21, 0},
                                                 {42, 42, 42},
                                                 {21, 21, 21},
                                                 {21, 21, 63},
                                                 {21, 63, 21},
                                                 {21, 63, 63},
                                                 {63, 21, 21},
                                                 {63, 21, 63},
                                                 {63, 63, 21},
                                                 {63, 63, 63}}};

// The 256-colour palette entry of each PC colour. Entries 0-15 are left out: they are the
// terminal's theme colours, as unknown as the sixteen ANSI colours. Of the rest, the 6 x 6 x 6
// cube (16 + 36 r + 6 g + b, levels 0, 95, 135, 175, 215, 255) and the grey ramp (232 + i, level
// 8 + 10 i), each entry is the one nearest the colour's 24-bit value by the sum of the squared
// channel differences; no colour has two entries at the same distance. The levels 170 and 85 fall
// closest to 175 and 95, so brown becomes 130 (#AF5F00); light and dark grey fall on the ramp
// (248, #A8A8A8, and 240, #585858), nearer than the cube's greys.
constexpr std::array<int, 16> kPalette256OfPc{16,  19, 34, 37, 124, 127, 130, 248,
                                              240, 63, 83, 87, 203, 207, 227, 231};

std::uint8_t scaleLevel(int level) {
    return static_cast<std::uint8_t>((level * 255 + 31) / 63);
}

int foregroundOf(std::uint8_t attribute) {
    return attribute & 0x0F;
}
bool blinkOf(std::uint8_t attribute) {
    return (attribute & 0x80) != 0;
}

void appendParameter(std::string& parameters, std::string_view parameter) {
    if (!parameters.empty()) parameters += ';';
    parameters += parameter;
}

std::string rgbParameter(int selector, Rgb colour) {
    return std::to_string(selector) + ";2;" + std::to_string(colour.red) + ';' +
           std::to_string(colour.green) + ';' + std::to_string(colour.blue);
}

std::string paletteParameter(int selector, int entry) {
    return std::to_string(selector) + ";5;" + std::to_string(entry);
}

std::string foregroundParameter(int number, ColourForm form) {
    switch (form) {
        case ColourForm::TrueColour:
            return rgbParameter(38, paletteColour(number));
        case ColourForm::Palette256:
            return paletteParameter(38, palette256Colour(number));
        case ColourForm::Ansi16:
            break;
    }
    int base = number >= 8 ? 90 : 30;
    return std::to_string(base + ansiColour(number));
}

std::string backgroundParameter(int number, ColourForm form) {
    switch (form) {
        case ColourForm::TrueColour:
            return rgbParameter(48, paletteColour(number));
        case ColourForm::Palette256:
            return paletteParameter(48, palette256Colour(number));
        case ColourForm::Ansi16:
            break;
    }
    return std::to_string(40 + ansiColour(number));
}

}  // namespace

ColourForm colourFormFor(const char* colorterm, const char* term, const char* xtermVersion,
                         const char* tmux) {
    std::string_view colours = colorterm != nullptr ? colorterm : "";
    std::string_view terminal = term != nullptr ? term : "";
    const auto isSet = [](const char* value) { return value != nullptr && *value != '\0'; };
    if (colours == "truecolor" || colours == "24bit" || terminal.ends_with("-direct"))
        return ColourForm::TrueColour;
    if (terminal.find("256col") != std::string_view::npos || isSet(xtermVersion) || isSet(tmux))
        return ColourForm::Palette256;
    return ColourForm::Ansi16;
}

ColourForm environmentColourForm() {
    return colourFormFor(std::getenv("COLORTERM"), std::getenv("TERM"),
                         std::getenv("XTERM_VERSION"), std::getenv("TMUX"));
}

Rgb paletteColour(int number) {
    const Levels& levels = kPaletteLevels[static_cast<std::size_t>(number & 0x0F)];
    return Rgb{scaleLevel(levels.red), scaleLevel(levels.green), scaleLevel(levels.blue)};
}

int palette256Colour(int number) {
    return kPalette256OfPc[static_cast<std::size_t>(number & 0x0F)];
}

int ansiColour(int number) {
    static constexpr std::array<int, 8> kAnsiOfPc{0, 4, 2, 6, 1, 5, 3, 7};
    return kAnsiOfPc[static_cast<std::size_t>(number & 0x07)];
}

std::string sgrChange(std::optional<std::uint8_t> current, std::uint8_t wanted, ColourForm form) {
    if (current == wanted) return {};
    std::string parameters;
    if (!current) appendParameter(parameters, "0");
    if (!current || foregroundOf(*current) != foregroundOf(wanted))
        appendParameter(parameters, foregroundParameter(foregroundOf(wanted), form));
    if (!current || backgroundOf(*current) != backgroundOf(wanted))
        appendParameter(parameters, backgroundParameter(backgroundOf(wanted), form));
    if (blinkOf(wanted) && (!current || !blinkOf(*current))) appendParameter(parameters, "5");
    if (!blinkOf(wanted) && current && blinkOf(*current)) appendParameter(parameters, "25");
    return "\x1b[" + parameters + "m";
}

}  // namespace mentry::terminal
