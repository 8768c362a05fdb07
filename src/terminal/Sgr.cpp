#include "terminal/Sgr.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <iterator>
#include <limits>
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

// A sequence's parameters, written at the end of `out` from `first` on, one semicolon between
// each two.
struct Parameters {
    std::string& out;
    std::size_t first;

    std::string& next() const {
        if (out.size() > first) out += ';';
        return out;
    }
};

// `selector` 38 (foreground) or 48 (background) in the two richer forms; in the sixteen ANSI
// colours the number is `ansiBase` plus the colour.
void appendColour(Parameters parameters, int selector, int ansiBase, int number, ColourForm form) {
    std::string& sequence = parameters.next();
    switch (form) {
        case ColourForm::TrueColour: {
            const Rgb colour = paletteColour(number);
            appendDecimal(sequence, selector);
            sequence += ";2;";
            appendDecimal(sequence, colour.red);
            sequence += ';';
            appendDecimal(sequence, colour.green);
            sequence += ';';
            appendDecimal(sequence, colour.blue);
            return;
        }
        case ColourForm::Palette256:
            appendDecimal(sequence, selector);
            sequence += ";5;";
            appendDecimal(sequence, palette256Colour(number));
            return;
        case ColourForm::Ansi16:
            break;
    }
    appendDecimal(sequence, ansiBase + ansiColour(number));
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

void appendDecimal(std::string& out, int number) {
    char digits[std::numeric_limits<int>::digits10 + 2];
    out.append(digits, std::to_chars(std::begin(digits), std::end(digits), number).ptr);
}

void appendSgrChange(std::string& out, std::optional<std::uint8_t> current, std::uint8_t wanted,
                     ColourForm form) {
    if (current == wanted) return;
    out += "\x1b[";
    const Parameters parameters{out, out.size()};
    if (!current) out += '0';
    if (!current || foregroundOf(*current) != foregroundOf(wanted)) {
        const int foreground = foregroundOf(wanted);
        appendColour(parameters, 38, foreground >= 8 ? 90 : 30, foreground, form);
    }
    if (!current || backgroundOf(*current) != backgroundOf(wanted))
        appendColour(parameters, 48, 40, backgroundOf(wanted), form);
    if (blinkOf(wanted) && (!current || !blinkOf(*current))) parameters.next() += '5';
    if (!blinkOf(wanted) && current && blinkOf(*current)) parameters.next() += "25";
    out += 'm';
}

std::string sgrChange(std::optional<std::uint8_t> current, std::uint8_t wanted, ColourForm form) {
    std::string sequence;
    appendSgrChange(sequence, current, wanted, form);
    return sequence;
}

}  // namespace mentry::terminal
