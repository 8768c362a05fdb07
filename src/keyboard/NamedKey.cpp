/*
 * Turns a named key with its modifier bits, or a byte held with Alt, into the key string of a PC
 * keyboard. pcKey sorts the key into the function, navigation or keypad group by its place in the
 * NamedKey enum, and that group's helper picks a scan code or a character. altKey goes from the
 * byte straight to a scan code. The results are built by typedKey, extendedKey and unreportedKey,
 * and the lookup tables are constant, so calls share no changing state.
 */
#include "keyboard/NamedKey.h"

#include <array>
#include <cstddef>

#include "keys/ScanCodes.h"

namespace mentry::keyboard {

namespace {

// Indexed by letter, A to Z, but the codes follow the keyboard's rows, so they can't be computed:
// Q, at index 16, gives 0x10, while A gives 0x1E.
constexpr std::array<std::uint8_t, 26> kLetterScanCodes = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

struct FunctionKeyCodes {
    std::uint8_t plain, shift, ctrl, alt;
};

// F1-F10 run in blocks of ten; F11 and F12 came later and sit elsewhere.
FunctionKeyCodes functionKeyCodes(int number) {
    // The sum is an int, which the braces of FunctionKeyCodes would refuse as narrowing, hence the
    // cast. F10 has n = 9: 0x3B + 9 = 0x44.
    const auto offset = [](std::uint8_t first, int n) {
        return static_cast<std::uint8_t>(first + n);
    };
    if (number <= 10) {
        const int n = number - 1;
        return {offset(keys::scan::kF1, n), offset(keys::scan::kShiftF1, n),
                offset(keys::scan::kCtrlF1, n), offset(keys::scan::kAltF1, n)};
    }
    const int n = number - 11;
    return {offset(keys::scan::kF11, n), offset(keys::scan::kShiftF11, n),
            offset(keys::scan::kCtrlF11, n), offset(keys::scan::kAltF11, n)};
}

struct NavigationCodes {
    std::uint8_t plain;
    std::uint8_t ctrl;  // 0: Ctrl with this key is not reported
};

// The cursor block in the order of NamedKey, from Up to Delete.
constexpr NavigationCodes kNavigationCodes[] = {
    {keys::scan::kUp, 0},
    {keys::scan::kDown, 0},
    {keys::scan::kLeft, keys::scan::kCtrlLeft},
    {keys::scan::kRight, keys::scan::kCtrlRight},
    {keys::scan::kHome, keys::scan::kCtrlHome},
    {keys::scan::kEnd, keys::scan::kCtrlEnd},
    {keys::scan::kPageUp, keys::scan::kCtrlPageUp},
    {keys::scan::kPageDown, keys::scan::kCtrlPageDown},
    {keys::scan::kInsert, 0},
    {keys::scan::kDelete, 0},
};
// Checks the count only: swapping two keys inside this enum range still compiles but gives the
// wrong codes.
static_assert(std::size(kNavigationCodes) == static_cast<std::size_t>(NamedKey::Delete) -
                                                 static_cast<std::size_t>(NamedKey::Up) + 1);

// Needs a key from Up to Delete, since the index is not checked. Right is three places after Up
// and takes the fourth row.
NavigationCodes navigationCodes(NamedKey key) {
    return kNavigationCodes[static_cast<std::size_t>(key) - static_cast<std::size_t>(NamedKey::Up)];
}

// The numeric keypad in application mode, in the order of NamedKey, from Keypad0 on.
constexpr std::uint8_t kKeypadCharacters[] = {
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '\r', '+', '-', '*', '/', '.', ',', '=',
};
static_assert(std::size(kKeypadCharacters) == static_cast<std::size_t>(NamedKey::KeypadEquals) -
                                                  static_cast<std::size_t>(NamedKey::Keypad0) + 1);

std::uint8_t keypadCharacter(NamedKey key) {
    return kKeypadCharacters[static_cast<std::size_t>(key) -
                             static_cast<std::size_t>(NamedKey::Keypad0)];
}

// One bound is enough because F1 is the enum's first value.
bool isFunctionKey(NamedKey key) {
    return key <= NamedKey::F12;
}
bool isNavigationKey(NamedKey key) {
    return key >= NamedKey::Up && key <= NamedKey::Delete;
}

keys::KeyPress functionKey(NamedKey key, bool alt, bool ctrl, bool shift) {
    FunctionKeyCodes codes = functionKeyCodes(static_cast<int>(key) + 1);
    if (alt) return extendedKey(codes.alt);
    if (ctrl) return extendedKey(codes.ctrl);
    if (shift) return extendedKey(codes.shift);
    return extendedKey(codes.plain);
}

// The cursor block ignores Shift: Shift+Up is Up.
keys::KeyPress navigationKey(NamedKey key, bool alt, bool ctrl) {
    NavigationCodes codes = navigationCodes(key);
    if (alt) return unreportedKey();
    if (ctrl) return codes.ctrl != 0 ? extendedKey(codes.ctrl) : unreportedKey();
    return extendedKey(codes.plain);
}

}  // namespace

keys::KeyPress typedKey(std::uint8_t byte) {
    // Parentheses matter: braces would make a string of two characters.
    return {keys::KeyPress::Kind::Key, std::string(1, static_cast<char>(byte))};
}

keys::KeyPress extendedKey(std::uint8_t scanCode) {
    // The list of characters keeps the leading zero byte, at which a C string would end.
    return {keys::KeyPress::Kind::Key, std::string{'\0', static_cast<char>(scanCode)}};
}

keys::KeyPress unreportedKey() {
    return {keys::KeyPress::Kind::Unreported, {}};
}

keys::KeyPress pcKey(NamedKey key, std::uint8_t modifiers) {
    bool alt = (modifiers & (modifier::kAlt | modifier::kMeta)) != 0;
    bool ctrl = (modifiers & modifier::kCtrl) != 0;
    bool shift = (modifiers & modifier::kShift) != 0;
    if (isFunctionKey(key)) return functionKey(key, alt, ctrl, shift);
    if (isNavigationKey(key)) return navigationKey(key, alt, ctrl);
    // KeypadCentre and BackTab lie between Delete and Keypad0, so both must be gone before
    // keypadCharacter, where their index would wrap below zero.
    if (key == NamedKey::KeypadCentre || alt || ctrl) return unreportedKey();
    if (key == NamedKey::BackTab) return extendedKey(keys::scan::kShiftTab);
    return typedKey(keypadCharacter(key));
}

std::optional<keys::KeyPress> altKey(std::uint8_t byte) {
    if (byte >= 'a' && byte <= 'z') return extendedKey(kLetterScanCodes[byte - 'a']);
    if (byte >= 'A' && byte <= 'Z') return extendedKey(kLetterScanCodes[byte - 'A']);
    // '3' gives 0x78 + 2 = 0x7A. Zero is handled apart because its code follows that of 9, though
    // its character precedes '1'.
    if (byte >= '1' && byte <= '9')
        return extendedKey(static_cast<std::uint8_t>(keys::scan::kAlt1 + byte - '1'));
    if (byte == '0') return extendedKey(keys::scan::kAlt0);
    if (byte == '-') return extendedKey(keys::scan::kAltMinus);
    if (byte == '=') return extendedKey(keys::scan::kAltEquals);
    return std::nullopt;
}

}  // namespace mentry::keyboard
