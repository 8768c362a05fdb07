/*
 * Builds key strings: one byte for a typed character, a null byte and a scan code for an extended
 * key, an empty string for an unreported one. pcKey sorts a named key by its place in the NamedKey
 * order into function, navigation and keypad keys, and the modifiers then choose the code within
 * the group. altKey does the same for a byte typed with Alt. Nothing here keeps state, so calls
 * may come in any order.
 */
#include "host/KeyScanCodes.h"

#include <array>

namespace mentry::host {

namespace {

// Indexed by letter from A, though the codes themselves follow the keyboard rows: A gives 0x1E, Q
// at index 16 gives 0x10.
constexpr std::array<std::uint8_t, 26> kLetterScanCodes = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

struct FunctionKeyCodes {
    std::uint8_t plain, shift, ctrl, alt;
};

// F1-F10 run in blocks of ten; F11 and F12 came later and sit elsewhere.
FunctionKeyCodes functionKeyCodes(int number) {
    // Each base sits one below its block because numbers start at 1: F1 is 0x3B plain and 0x54
    // with Shift, F10 is 0x44 and 0x5D.
    if (number <= 10) {
        auto n = static_cast<std::uint8_t>(number);
        return {static_cast<std::uint8_t>(0x3A + n), static_cast<std::uint8_t>(0x53 + n),
                static_cast<std::uint8_t>(0x5D + n), static_cast<std::uint8_t>(0x67 + n)};
    }
    // Two codes per modifier here, so F11 counts as 0 and F12 as 1: Alt+F12 is 0x8B + 1 = 0x8C.
    auto n = static_cast<std::uint8_t>(number - 11);
    return {static_cast<std::uint8_t>(0x85 + n), static_cast<std::uint8_t>(0x87 + n),
            static_cast<std::uint8_t>(0x89 + n), static_cast<std::uint8_t>(0x8B + n)};
}

struct NavigationCodes {
    std::uint8_t plain;
    std::uint8_t ctrl;  // 0: Ctrl with this key is not reported
};

// Takes navigation keys only: any other key would fall into the default and come out as Delete.
NavigationCodes navigationCodes(NamedKey key) {
    switch (key) {
        case NamedKey::Up:
            return {0x48, 0};
        case NamedKey::Down:
            return {0x50, 0};
        case NamedKey::Left:
            return {0x4B, 0x73};
        case NamedKey::Right:
            return {0x4D, 0x74};
        case NamedKey::Home:
            return {0x47, 0x77};
        case NamedKey::End:
            return {0x4F, 0x75};
        case NamedKey::PageUp:
            return {0x49, 0x84};
        case NamedKey::PageDown:
            return {0x51, 0x76};
        case NamedKey::Insert:
            return {0x52, 0};
        default:
            return {0x53, 0};  // Delete
    }
}

std::uint8_t keypadCharacter(NamedKey key) {
    switch (key) {
        case NamedKey::KeypadEnter:
            return 0x0D;
        case NamedKey::KeypadPlus:
            return '+';
        case NamedKey::KeypadMinus:
            return '-';
        case NamedKey::KeypadStar:
            return '*';
        case NamedKey::KeypadSlash:
            return '/';
        case NamedKey::KeypadDot:
            return '.';
        case NamedKey::KeypadComma:
            return ',';
        case NamedKey::KeypadEquals:
            return '=';
        // The digits are found by distance from Keypad0, so they must stay consecutive in
        // NamedKey, and pcKey must sort out every key without a character first.
        default:
            return static_cast<std::uint8_t>(
                '0' + (static_cast<int>(key) - static_cast<int>(NamedKey::Keypad0)));
    }
}

bool isFunctionKey(NamedKey key) {
    return key <= NamedKey::F12;
}
bool isNavigationKey(NamedKey key) {
    return key >= NamedKey::Up && key <= NamedKey::Delete;
}

// One modifier decides, Alt before Ctrl before Shift: Ctrl+Shift+F1 gives the Ctrl code 0x5E. The
// + 1 relies on F1 being the first NamedKey, with value 0.
KeyPress functionKey(NamedKey key, bool alt, bool ctrl, bool shift) {
    FunctionKeyCodes codes = functionKeyCodes(static_cast<int>(key) + 1);
    if (alt) return extendedKey(codes.alt);
    if (ctrl) return extendedKey(codes.ctrl);
    if (shift) return extendedKey(codes.shift);
    return extendedKey(codes.plain);
}

// The cursor block ignores Shift: Shift+Up is Up.
KeyPress navigationKey(NamedKey key, bool alt, bool ctrl) {
    NavigationCodes codes = navigationCodes(key);
    // Tested before Ctrl, so Ctrl+Alt+Left is unreported although Ctrl+Left has the code 0x73.
    if (alt) return unreportedKey();
    if (ctrl) return codes.ctrl != 0 ? extendedKey(codes.ctrl) : unreportedKey();
    return extendedKey(codes.plain);
}

}  // namespace

KeyPress typedKey(std::uint8_t byte) {
    return {KeyPress::Kind::Key, std::string(1, static_cast<char>(byte))};
}

KeyPress extendedKey(std::uint8_t scanCode) {
    // The braces make a string of two characters; in parentheses the null would be read as a count
    // of zero and leave the string empty.
    return {KeyPress::Kind::Key, std::string{'\0', static_cast<char>(scanCode)}};
}

KeyPress unreportedKey() {
    return {KeyPress::Kind::Unreported, {}};
}

KeyPress pcKey(NamedKey key, std::uint8_t modifiers) {
    bool alt = (modifiers & (modifier::kAlt | modifier::kMeta)) != 0;
    bool ctrl = (modifiers & modifier::kCtrl) != 0;
    bool shift = (modifiers & modifier::kShift) != 0;
    if (isFunctionKey(key)) return functionKey(key, alt, ctrl, shift);
    if (isNavigationKey(key)) return navigationKey(key, alt, ctrl);
    // Shift alone changes nothing for the keys that get this far, while Alt or Ctrl makes them
    // unreported, BackTab included.
    if (key == NamedKey::KeypadCentre || alt || ctrl) return unreportedKey();
    if (key == NamedKey::BackTab) return extendedKey(0x0F);
    return typedKey(keypadCharacter(key));
}

std::optional<KeyPress> altKey(std::uint8_t byte) {
    if (byte >= 'a' && byte <= 'z') return extendedKey(kLetterScanCodes[byte - 'a']);
    if (byte >= 'A' && byte <= 'Z') return extendedKey(kLetterScanCodes[byte - 'A']);
    // The digits follow the key row, where 0 comes after 9: '1' gives 0x78, '9' gives 0x80 and '0'
    // gives 0x81.
    if (byte >= '1' && byte <= '9')
        return extendedKey(static_cast<std::uint8_t>(0x78 + byte - '1'));
    if (byte == '0') return extendedKey(0x81);
    if (byte == '-') return extendedKey(0x82);
    if (byte == '=') return extendedKey(0x83);
    return std::nullopt;
}

}  // namespace mentry::host
