#include "keyboard/TerminalFamilies.h"

#include <array>

#include "keyboard/KeySequenceTable.h"

namespace mentry::keyboard {

namespace {

using enum NamedKey;
constexpr std::uint8_t kShift = modifier::kShift;
constexpr std::uint8_t kCtrl = modifier::kCtrl;
constexpr std::uint8_t kCtrlShift = modifier::kCtrl | modifier::kShift;

// xterm and the terminals that copy it (VTE, konsole, kitty, alacritty, foot, iTerm2): cursor
// keys in normal (CSI) and application (SS3) mode, PC-style function keys, and the modifier
// parameter on all of them.
// clang-format off
constexpr SequenceRow kXterm[] = {
    {"\x1b[A", Up}, {"\x1b[B", Down}, {"\x1b[C", Right}, {"\x1b[D", Left},
    {"\x1b[H", Home}, {"\x1b[F", End}, {"\x1b[E", KeypadCentre},
    {"\x1bOA", Up}, {"\x1bOB", Down}, {"\x1bOC", Right}, {"\x1bOD", Left},
    {"\x1bOH", Home}, {"\x1bOF", End}, {"\x1bOE", KeypadCentre},
    {"\x1b[2~", Insert}, {"\x1b[3~", Delete}, {"\x1b[5~", PageUp}, {"\x1b[6~", PageDown},
    {"\x1bOP", F1}, {"\x1bOQ", F2}, {"\x1bOR", F3}, {"\x1bOS", F4},
    {"\x1b[15~", F5}, {"\x1b[17~", F6}, {"\x1b[18~", F7}, {"\x1b[19~", F8},
    {"\x1b[20~", F9}, {"\x1b[21~", F10}, {"\x1b[23~", F11}, {"\x1b[24~", F12},
    {"\x1b[Z", BackTab},

    {"\x1b[1;*A", Up}, {"\x1b[1;*B", Down}, {"\x1b[1;*C", Right}, {"\x1b[1;*D", Left},
    {"\x1b[1;*H", Home}, {"\x1b[1;*F", End}, {"\x1b[1;*E", KeypadCentre},
    {"\x1b[2;*~", Insert}, {"\x1b[3;*~", Delete}, {"\x1b[5;*~", PageUp}, {"\x1b[6;*~", PageDown},
    {"\x1b[1;*P", F1}, {"\x1b[1;*Q", F2}, {"\x1b[1;*R", F3}, {"\x1b[1;*S", F4},
    {"\x1b[15;*~", F5}, {"\x1b[17;*~", F6}, {"\x1b[18;*~", F7}, {"\x1b[19;*~", F8},
    {"\x1b[20;*~", F9}, {"\x1b[21;*~", F10}, {"\x1b[23;*~", F11}, {"\x1b[24;*~", F12},
    // Older xterms and konsole put the modifier into SS3.
    {"\x1bO*P", F1}, {"\x1bO*Q", F2}, {"\x1bO*R", F3}, {"\x1bO*S", F4},

    // The numeric keypad in application mode.
    {"\x1bOp", Keypad0}, {"\x1bOq", Keypad1}, {"\x1bOr", Keypad2}, {"\x1bOs", Keypad3},
    {"\x1bOt", Keypad4}, {"\x1bOu", Keypad5}, {"\x1bOv", Keypad6}, {"\x1bOw", Keypad7},
    {"\x1bOx", Keypad8}, {"\x1bOy", Keypad9}, {"\x1bOM", KeypadEnter}, {"\x1bOk", KeypadPlus},
    {"\x1bOm", KeypadMinus}, {"\x1bOj", KeypadStar}, {"\x1bOo", KeypadSlash},
    {"\x1bOn", KeypadDot}, {"\x1bOl", KeypadComma}, {"\x1bOX", KeypadEquals},
};

// The VT220 editing keypad and function keys, as also sent by PuTTY, screen and tmux.
constexpr SequenceRow kVt220[] = {
    {"\x1b[A", Up}, {"\x1b[B", Down}, {"\x1b[C", Right}, {"\x1b[D", Left},
    {"\x1bOA", Up}, {"\x1bOB", Down}, {"\x1bOC", Right}, {"\x1bOD", Left},
    {"\x1b[1~", Home}, {"\x1b[4~", End}, {"\x1b[2~", Insert}, {"\x1b[3~", Delete},
    {"\x1b[5~", PageUp}, {"\x1b[6~", PageDown},
    {"\x1bOP", F1}, {"\x1bOQ", F2}, {"\x1bOR", F3}, {"\x1bOS", F4},
    {"\x1b[11~", F1}, {"\x1b[12~", F2}, {"\x1b[13~", F3}, {"\x1b[14~", F4},
    {"\x1b[15~", F5}, {"\x1b[17~", F6}, {"\x1b[18~", F7}, {"\x1b[19~", F8},
    {"\x1b[20~", F9}, {"\x1b[21~", F10}, {"\x1b[23~", F11}, {"\x1b[24~", F12},
    {"\x1b[Z", BackTab},

    {"\x1b[1;*~", Home}, {"\x1b[4;*~", End},
    {"\x1b[11;*~", F1}, {"\x1b[12;*~", F2}, {"\x1b[13;*~", F3}, {"\x1b[14;*~", F4},
};

// rxvt and urxvt: Shift, Ctrl and Ctrl+Shift show in the last byte ($, ^, @), Shift+F1 and
// Shift+F2 send the bytes of F11 and F12 and are read as those.
constexpr SequenceRow kRxvt[] = {
    {"\x1b[A", Up}, {"\x1b[B", Down}, {"\x1b[C", Right}, {"\x1b[D", Left},
    {"\x1b[a", Up, kShift}, {"\x1b[b", Down, kShift},
    {"\x1b[c", Right, kShift}, {"\x1b[d", Left, kShift},
    {"\x1bOa", Up, kCtrl}, {"\x1bOb", Down, kCtrl},
    {"\x1bOc", Right, kCtrl}, {"\x1bOd", Left, kCtrl},

    {"\x1b[7~", Home}, {"\x1b[8~", End}, {"\x1b[2~", Insert}, {"\x1b[3~", Delete},
    {"\x1b[5~", PageUp}, {"\x1b[6~", PageDown},
    {"\x1b[7$", Home, kShift}, {"\x1b[8$", End, kShift}, {"\x1b[2$", Insert, kShift},
    {"\x1b[3$", Delete, kShift}, {"\x1b[5$", PageUp, kShift}, {"\x1b[6$", PageDown, kShift},
    {"\x1b[7^", Home, kCtrl}, {"\x1b[8^", End, kCtrl}, {"\x1b[2^", Insert, kCtrl},
    {"\x1b[3^", Delete, kCtrl}, {"\x1b[5^", PageUp, kCtrl}, {"\x1b[6^", PageDown, kCtrl},
    {"\x1b[7@", Home, kCtrlShift}, {"\x1b[8@", End, kCtrlShift},
    {"\x1b[2@", Insert, kCtrlShift}, {"\x1b[3@", Delete, kCtrlShift},
    {"\x1b[5@", PageUp, kCtrlShift}, {"\x1b[6@", PageDown, kCtrlShift},

    {"\x1b[11~", F1}, {"\x1b[12~", F2}, {"\x1b[13~", F3}, {"\x1b[14~", F4},
    {"\x1b[15~", F5}, {"\x1b[17~", F6}, {"\x1b[18~", F7}, {"\x1b[19~", F8},
    {"\x1b[20~", F9}, {"\x1b[21~", F10}, {"\x1b[23~", F11}, {"\x1b[24~", F12},
    {"\x1b[25~", F3, kShift}, {"\x1b[26~", F4, kShift}, {"\x1b[28~", F5, kShift},
    {"\x1b[29~", F6, kShift}, {"\x1b[31~", F7, kShift}, {"\x1b[32~", F8, kShift},
    {"\x1b[33~", F9, kShift}, {"\x1b[34~", F10, kShift},
    {"\x1b[23$", F11, kShift}, {"\x1b[24$", F12, kShift},
    {"\x1b[11^", F1, kCtrl}, {"\x1b[12^", F2, kCtrl}, {"\x1b[13^", F3, kCtrl},
    {"\x1b[14^", F4, kCtrl}, {"\x1b[15^", F5, kCtrl}, {"\x1b[17^", F6, kCtrl},
    {"\x1b[18^", F7, kCtrl}, {"\x1b[19^", F8, kCtrl}, {"\x1b[20^", F9, kCtrl},
    {"\x1b[21^", F10, kCtrl}, {"\x1b[23^", F11, kCtrl}, {"\x1b[24^", F12, kCtrl},
    {"\x1b[25^", F3, kCtrlShift}, {"\x1b[26^", F4, kCtrlShift},
    {"\x1b[28^", F5, kCtrlShift}, {"\x1b[29^", F6, kCtrlShift},
    {"\x1b[31^", F7, kCtrlShift}, {"\x1b[32^", F8, kCtrlShift},
    {"\x1b[33^", F9, kCtrlShift}, {"\x1b[34^", F10, kCtrlShift},
    {"\x1b[23@", F11, kCtrlShift}, {"\x1b[24@", F12, kCtrlShift},
    {"\x1b[Z", BackTab},
};

// The Linux console: F1-F5 as ESC [ [ and a letter, Shift+F1 to Shift+F10 as F11 to F20 (so
// Shift+F1 and Shift+F2 are read as F11 and F12).
constexpr SequenceRow kLinuxConsole[] = {
    {"\x1b[A", Up}, {"\x1b[B", Down}, {"\x1b[C", Right}, {"\x1b[D", Left},
    {"\x1b[G", KeypadCentre},
    {"\x1b[1~", Home}, {"\x1b[4~", End}, {"\x1b[2~", Insert}, {"\x1b[3~", Delete},
    {"\x1b[5~", PageUp}, {"\x1b[6~", PageDown},
    {"\x1b[[A", F1}, {"\x1b[[B", F2}, {"\x1b[[C", F3}, {"\x1b[[D", F4}, {"\x1b[[E", F5},
    {"\x1b[17~", F6}, {"\x1b[18~", F7}, {"\x1b[19~", F8}, {"\x1b[20~", F9},
    {"\x1b[21~", F10}, {"\x1b[23~", F11}, {"\x1b[24~", F12},
    {"\x1b[25~", F3, kShift}, {"\x1b[26~", F4, kShift}, {"\x1b[28~", F5, kShift},
    {"\x1b[29~", F6, kShift}, {"\x1b[31~", F7, kShift}, {"\x1b[32~", F8, kShift},
    {"\x1b[33~", F9, kShift}, {"\x1b[34~", F10, kShift},
    {"\x1b[Z", BackTab},
};
// clang-format on

constexpr std::array<TerminalFamily, 4> kFamilies = {{
    {"xterm", kXterm},
    {"VT220", kVt220},
    {"rxvt", kRxvt},
    {"Linux console", kLinuxConsole},
}};

// Every sequence of every family, sorted, made once by the compiler.
constexpr std::size_t kExpanded = sequence_build::expandedCount(kFamilies);
constexpr auto kExpansion = sequence_build::sortedExpansion<kExpanded>(kFamilies);
constexpr auto kSequences = sequence_build::firstOfEach<kExpansion.distinct>(kExpansion);
constexpr KeySequenceTable kStandardTable(kSequences);

}  // namespace

const KeySequenceTable& KeySequenceTable::standard() {
    return kStandardTable;
}

}  // namespace mentry::keyboard
