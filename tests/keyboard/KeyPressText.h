#pragma once
// Key presses as short readable text, so that expected and decoded keys compare and print well:
// "61" a typed byte, "00 3B" an extended key, "text 94" a character typed as text, "unreported".
#include <cstdio>
#include <string>
#include <vector>

#include "keys/KeyPress.h"

namespace mentry::keyboard::testing {

inline std::string keyText(const keys::KeyPress& key) {
    if (key.kind == keys::KeyPress::Kind::Unreported) return "unreported";
    std::string text = key.kind == keys::KeyPress::Kind::Text ? "text" : "";
    for (char byte : key.bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(byte));
        if (!text.empty()) text += ' ';
        text += hex;
    }
    return text;
}

inline std::string keysText(const std::vector<keys::KeyPress>& keys) {
    std::string text;
    for (const keys::KeyPress& key : keys) {
        if (!text.empty()) text += " | ";
        text += keyText(key);
    }
    return text;
}

}  // namespace mentry::keyboard::testing
