#pragma once
// The monsters of MONSTERS.DAT as a table for people: a heading, then one row per line with its
// line number, aligned by cells. Code page 437 is shown in the terminal's character set, a
// two-byte key code by its key name, and on a terminal the map character in the monster's colour.
#include <optional>
#include <string>
#include <vector>

#include "charset/GlyphTable.h"
#include "listing/MonsterLines.h"
#include "terminal/Sgr.h"

namespace mentry {

struct TableStyle {
    host::GlyphTable glyphs;
    std::optional<host::ColourForm> colours;  // nothing: plain text
    std::optional<int> width;                 // the terminal's columns; nothing: rows of any width
    std::string ellipsis = "\u2026";          // ends a cut name; one cell
};

// Every shown line as a row, each ending with "\n"; nothing for a file without lines.
std::string monsterTable(const std::vector<MonsterLine>& lines, const TableStyle& style);

// Code page 437 bytes in the terminal's character set, each byte as its glyph.
std::string terminalText(std::string_view bytes, const host::GlyphTable& glyphs);

}  // namespace mentry
