/*
 * Builds the escape sequence that takes a terminal from one text attribute to another, naming only
 * what differs. sgrChange splits both attributes into foreground, background and blink, and joins
 * one parameter for each changed part. A colour goes out as a 16-colour code through ansiColour,
 * or as red, green and blue scaled up from the palette. The current attribute is the caller's to
 * remember, since nothing is stored here.
 */
#include "host/Sgr.h"

#include <array>
#include <string_view>

namespace mentry::host {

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

std::uint8_t scaleLevel(int level) {
    // Maps 0-63 onto 0-255, where 31 is half the divisor and rounds to nearest: 21 gives 85, 42
    // gives 170, 63 gives 255.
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

std::string foregroundParameter(int number, ColourForm form) {
    if (form == ColourForm::TrueColour) return rgbParameter(38, paletteColour(number));
    // ansiColour drops the intensity bit, so the base has to carry it: 12 becomes 90 + 1 = 91,
    // while 4 becomes 31.
    int base = number >= 8 ? 90 : 30;
    return std::to_string(base + ansiColour(number));
}

std::string backgroundParameter(int number, ColourForm form) {
    if (form == ColourForm::TrueColour) return rgbParameter(48, paletteColour(number));
    return std::to_string(40 + ansiColour(number));
}

}  // namespace

ColourForm colourFormFor(const char* colorterm) {
    // A null pointer, like any value not spelt exactly as below, selects the 16 colours.
    if (colorterm == nullptr) return ColourForm::Ansi16;
    std::string_view value(colorterm);
    return value == "truecolor" || value == "24bit" ? ColourForm::TrueColour : ColourForm::Ansi16;
}

Rgb paletteColour(int number) {
    const Levels& levels = kPaletteLevels[static_cast<std::size_t>(number & 0x0F)];
    return Rgb{scaleLevel(levels.red), scaleLevel(levels.green), scaleLevel(levels.blue)};
}

int backgroundOf(std::uint8_t attribute) {
    return (attribute >> 4) & 0x07;
}

std::uint8_t withBackground(std::uint8_t attribute, std::uint8_t backgroundFrom) {
    // 0x8F keeps blink and foreground, 0x70 takes the background: 0x8E with the background from
    // 0x1F gives 0x9E.
    return static_cast<std::uint8_t>((attribute & 0x8F) | (backgroundFrom & 0x70));
}

int ansiColour(int number) {
    // The PC numbers have blue in bit 0 and red in bit 2, the ANSI ones the reverse, so 1 becomes
    // 4 and 3 becomes 6.
    static constexpr std::array<int, 8> kAnsiOfPc{0, 4, 2, 6, 1, 5, 3, 7};
    return kAnsiOfPc[static_cast<std::size_t>(number & 0x07)];
}

std::string sgrChange(std::optional<std::uint8_t> current, std::uint8_t wanted, ColourForm form) {
    // An unknown current attribute never equals the wanted one. Equal attributes must leave here,
    // because a sequence without parameters would reset the terminal.
    if (current == wanted) return {};
    std::string parameters;
    // The reset has to come first, as it would undo any parameter before it.
    if (!current) appendParameter(parameters, "0");
    if (!current || foregroundOf(*current) != foregroundOf(wanted))
        appendParameter(parameters, foregroundParameter(foregroundOf(wanted), form));
    if (!current || backgroundOf(*current) != backgroundOf(wanted))
        appendParameter(parameters, backgroundParameter(backgroundOf(wanted), form));
    if (blinkOf(wanted) && (!current || !blinkOf(*current))) appendParameter(parameters, "5");
    // Needed only when blink is known to be on; after a reset it is off already.
    if (!blinkOf(wanted) && current && blinkOf(*current)) appendParameter(parameters, "25");
    // At least one parameter is present, since the three parts cover all eight bits. From 0x07 to
    // 0x1F in the 16-colour form the parameters are 97;44.
    return "\x1b[" + parameters + "m";
}

}  // namespace mentry::host
