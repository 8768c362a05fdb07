/*
 * Translates between the second byte of a two-byte key code and a readable name. A table of 256
 * names is filled once, on first use, by asking the key functions for each key's code and storing
 * its label there. Codes left unnamed read as hexadecimal text. The reverse lookup searches
 * through the forward one, so both use the same spellings.
 */
#include "keyboard/KeyNames.h"

#include <array>
#include <string_view>

#include "keyboard/NamedKey.h"
#include "keys/ScanCodes.h"

namespace mentry::keyboard {

std::string hexByte(std::uint8_t byte) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 0x0F];
}

namespace {

using Names = std::array<std::string, 256>;

struct Modified {
    std::uint8_t modifiers;
    std::string_view prefix;
};

// The unmodified form comes first because the first name stored for a code stays: a code shared
// with a modified form keeps the plain name.
constexpr std::array<Modified, 4> kModifiers{{
    {modifier::kNone, ""},
    {modifier::kShift, "Shift+"},
    {modifier::kCtrl, "Ctrl+"},
    {modifier::kAlt, "Alt+"},
}};

struct KeyLabel {
    NamedKey key;
    std::string_view label;
};

// clang-format off
constexpr std::array<KeyLabel, 23> kLabels{{
    {NamedKey::F1, "F1"}, {NamedKey::F2, "F2"}, {NamedKey::F3, "F3"}, {NamedKey::F4, "F4"},
    {NamedKey::F5, "F5"}, {NamedKey::F6, "F6"}, {NamedKey::F7, "F7"}, {NamedKey::F8, "F8"},
    {NamedKey::F9, "F9"}, {NamedKey::F10, "F10"}, {NamedKey::F11, "F11"}, {NamedKey::F12, "F12"},
    {NamedKey::Up, "Up"}, {NamedKey::Down, "Down"}, {NamedKey::Left, "Left"},
    {NamedKey::Right, "Right"}, {NamedKey::Home, "Home"}, {NamedKey::End, "End"},
    {NamedKey::PageUp, "PgUp"}, {NamedKey::PageDown, "PgDn"}, {NamedKey::Insert, "Ins"},
    {NamedKey::Delete, "Del"}, {NamedKey::BackTab, "Tab"},  // BackTab is Shift+Tab itself
}};
// clang-format on

void name(Names& names, const keys::KeyPress& press, std::string label) {
    // Combinations that are not reported and one-byte keys have no slot, so callers may pass them
    // unchecked.
    if (press.kind != keys::KeyPress::Kind::Key || press.bytes.size() != 2) return;
    // Without the cast, a byte such as 0x85 would be a negative index where char is signed.
    std::string& slot = names[static_cast<std::uint8_t>(press.bytes[1])];
    if (slot.empty()) slot = std::move(label);
}

// Every key of the key table asked for its code, so that the names cannot drift from the codes.
Names allNames() {
    Names names;
    for (const KeyLabel& key : kLabels) {
        // BackTab is already shifted; the loop below would name its code plain "Tab" first.
        if (key.key == NamedKey::BackTab) {
            name(names, pcKey(key.key, modifier::kNone), "Shift+Tab");
            continue;
        }
        for (const Modified& held : kModifiers)
            name(names, pcKey(key.key, held.modifiers),
                 std::string(held.prefix) + std::string(key.label));
    }
    for (const char byte : std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890-=")) {
        if (const auto press = altKey(static_cast<std::uint8_t>(byte)))
            name(names, *press, std::string("Alt+") + byte);
    }
    // Two keys that no terminal sends as a sequence of its own.
    name(names, extendedKey(keys::scan::kCtrl2), "Ctrl+2");
    name(names, extendedKey(keys::scan::kCtrlPrintScreen), "Ctrl+PrtSc");
    return names;
}

}  // namespace

std::optional<std::string> extendedKeyName(std::uint8_t scanCode) {
    static const Names names = allNames();
    const std::string& found = names[scanCode];
    if (found.empty()) return std::nullopt;
    return found;
}

std::string keyCodeName(std::uint8_t scanCode) {
    if (auto name = extendedKeyName(scanCode)) return std::move(*name);
    return "0x00 " + hexByte(scanCode);
}

// The hexadecimal form matches only an unnamed code: "0x00 0x7F" gives 0x7F if that code has no
// name.
std::optional<std::uint8_t> scanCodeOfName(std::string_view name) {
    // An int, since a std::uint8_t would wrap from 255 to 0 and never end the loop.
    for (int code = 0; code < 256; ++code) {
        const auto scanCode = static_cast<std::uint8_t>(code);
        if (keyCodeName(scanCode) == name) return scanCode;
    }
    return std::nullopt;
}

}  // namespace mentry::keyboard
