/*
 * Checks the lookup from an extended key's scan code to its printed name from two sides. A table
 * of samples pins exact names, while a sweep over the whole byte range checks that names are
 * unique and that their total is right. A few codes in and around the gaps must give no name.
 */
#include "keyboard/KeyNames.h"

#include <gtest/gtest.h>

#include <set>

namespace mentry::keyboard {
namespace {

struct NameCase {
    // The second byte of an extended key: 0x3B here is the key that decodes as "00 3B".
    std::uint8_t scanCode;
    const char* name;
};

// One or two of every block of the key table, its ends included.
constexpr NameCase kNames[] = {
    {0x3B, "F1"},         {0x44, "F10"},        {0x54, "Shift+F1"},  {0x5D, "Shift+F10"},
    {0x5E, "Ctrl+F1"},    {0x67, "Ctrl+F10"},   {0x68, "Alt+F1"},    {0x71, "Alt+F10"},
    {0x85, "F11"},        {0x86, "F12"},        {0x87, "Shift+F11"}, {0x8A, "Ctrl+F12"},
    {0x8B, "Alt+F11"},    {0x8C, "Alt+F12"},    {0x1E, "Alt+A"},     {0x2D, "Alt+X"},
    {0x2C, "Alt+Z"},      {0x78, "Alt+1"},      {0x81, "Alt+0"},     {0x82, "Alt+-"},
    {0x83, "Alt+="},      {0x48, "Up"},         {0x50, "Down"},      {0x4B, "Left"},
    {0x4D, "Right"},      {0x47, "Home"},       {0x4F, "End"},       {0x49, "PgUp"},
    {0x51, "PgDn"},       {0x52, "Ins"},        {0x53, "Del"},       {0x73, "Ctrl+Left"},
    {0x74, "Ctrl+Right"}, {0x75, "Ctrl+End"},   {0x76, "Ctrl+PgDn"}, {0x77, "Ctrl+Home"},
    {0x84, "Ctrl+PgUp"},  {0x72, "Ctrl+PrtSc"}, {0x0F, "Shift+Tab"}, {0x03, "Ctrl+2"},
};

TEST(KeyNames, NameEveryBlockOfTheKeyTable) {
    for (const NameCase& key : kNames)
        EXPECT_EQ(extendedKeyName(key.scanCode), key.name) << "scan code " << int(key.scanCode);
}

TEST(KeyNames, EveryReportedCodeHasOneNameAndNoOtherCodeHasOne) {
    std::set<std::string> seen;
    int named = 0;
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never reach 256.
    for (int code = 0; code < 256; ++code) {
        if (const auto name = extendedKeyName(static_cast<std::uint8_t>(code))) {
            ++named;
            EXPECT_TRUE(seen.insert(*name).second) << *name << " names two codes";
        }
    }
    // F1-F12 in four forms, 26 letters, 12 digits and signs, 16 cursor-block codes, Shift+Tab,
    // Ctrl+2 and Ctrl+PrtSc.
    EXPECT_EQ(named, 48 + 26 + 12 + 16 + 3);
    // 0x4C lies between Left (0x4B) and Right (0x4D), and 0x8D just past Alt+F12 (0x8C).
    for (std::uint8_t unused :
         std::to_array<std::uint8_t>({0x00, 0x01, 0x1C, 0x39, 0x45, 0x4C, 0x8D, 0xFF}))
        EXPECT_FALSE(extendedKeyName(unused)) << "scan code " << int(unused);
}

}  // namespace
}  // namespace mentry::keyboard
