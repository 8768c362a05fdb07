#include "SvgScreen.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace mentry::shots {
namespace {

// One cell is 10 x 18 pixels: about the 9 x 16 shape of the PC's text cell, with room for the
// advance of common monospace fonts. Each character is placed at its own cell, so a font with
// another advance still keeps the columns.
constexpr int kCellWidth = 10;
constexpr int kCellHeight = 18;
constexpr int kFontSize = 15;
constexpr int kBaseline = 14;
// The PC cursor's underline sits on scan lines 13 and 14 of 16.
constexpr int kUnderlineTop = 15;
constexpr int kUnderlineHeight = 2;
// VGA text mode blinks characters every 32 frames and the cursor every 16, at 70 frames a second.
constexpr const char* kTextBlinkPeriod = "0.457s";
constexpr const char* kCursorBlinkPeriod = "0.229s";

constexpr const char* kFontFamily =
    "'DejaVu Sans Mono', 'Liberation Mono', Menlo, Consolas, 'Courier New', monospace";

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct CellLook {
    Rgb fg, bg;
    bool blink = false, bold = false;
    bool sameInk(const CellLook& other) const {
        return fg == other.fg && blink == other.blink && bold == other.bold;
    }
};

CellLook lookOf(const test::ScreenCell& cell) {
    CellLook look{
        {cell.fgR, cell.fgG, cell.fgB}, {cell.bgR, cell.bgG, cell.bgB}, cell.blink, cell.bold};
    if (cell.reverse) std::swap(look.fg, look.bg);
    return look;
}

bool hasInk(const test::ScreenCell& cell) {
    return !cell.text.empty() && cell.text != " ";
}

std::string hex(Rgb colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
    return text;
}

std::string escapeXml(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

int left(int column) {
    return (column - 1) * kCellWidth;
}
int top(int row) {
    return (row - 1) * kCellHeight;
}

std::string rect(int x, int y, int width, int height, Rgb fill) {
    return "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" fill=\"" +
           hex(fill) + "\"/>";
}

std::string blinkAnimation(const char* period) {
    return std::string("<animate attributeName=\"opacity\" values=\"1;0\" dur=\"") + period +
           "\" calcMode=\"discrete\" repeatCount=\"indefinite\"/>";
}

// Runs of cells with one background colour, one rect each.
std::string backgroundRow(const ScreenPicture& picture, int row) {
    std::string out;
    for (int first = 1; first <= picture.columns;) {
        const Rgb bg = lookOf(picture.at(row, first)).bg;
        int last = first;
        while (last < picture.columns && lookOf(picture.at(row, last + 1)).bg == bg)
            ++last;
        out += "  " +
               rect(left(first), top(row), (last - first + 1) * kCellWidth, kCellHeight, bg) + "\n";
        first = last + 1;
    }
    return out;
}

// One group for cells `first` to `last` with one <text> per character, each placed at its own
// cell: that keeps the columns in every renderer and with any font's advance, where a list of
// x positions on one <text> is not honoured everywhere.
std::string textRun(const ScreenPicture& picture, int row, int first, int last,
                    const CellLook& look) {
    std::string out = "  <g fill=\"" + hex(look.fg) + "\"";
    if (look.bold) out += " font-weight=\"bold\"";
    out += ">";
    const std::string y = std::to_string(top(row) + kBaseline);
    for (int column = first; column <= last; ++column) {
        const test::ScreenCell& cell = picture.at(row, column);
        if (!hasInk(cell)) continue;
        out += "<text x=\"" + std::to_string(left(column)) + "\" y=\"" + y + "\">" +
               escapeXml(cell.text) + "</text>";
    }
    if (look.blink) out += blinkAnimation(kTextBlinkPeriod);
    return out + "</g>\n";
}

// The last cell of the run that starts at `first`: blanks carry no ink, so they join a run when
// more characters of the same look follow them on the row.
int runEnd(const ScreenPicture& picture, int row, int first) {
    const CellLook look = lookOf(picture.at(row, first));
    int last = first;
    for (int column = first + 1; column <= picture.columns; ++column) {
        const test::ScreenCell& cell = picture.at(row, column);
        if (!hasInk(cell)) continue;
        if (!lookOf(cell).sameInk(look)) break;
        last = column;
    }
    return last;
}

std::string textRow(const ScreenPicture& picture, int row) {
    std::string out;
    for (int first = 1; first <= picture.columns;) {
        if (!hasInk(picture.at(row, first))) {
            ++first;
            continue;
        }
        const int last = runEnd(picture, row, first);
        const CellLook look = lookOf(picture.at(row, first));
        out += textRun(picture, row, first, last, look);
        first = last + 1;
    }
    return out;
}

// The cursor in the colour of the character under it, as the PC draws it; a block shows that
// character in its background colour.
std::string cursorMark(const ScreenPicture& picture) {
    const test::CursorState& cursor = picture.cursor;
    if (!cursor.visible || cursor.row < 1 || cursor.row > picture.rows || cursor.column < 1 ||
        cursor.column > picture.columns) {
        return "";
    }
    const test::ScreenCell& cell = picture.at(cursor.row, cursor.column);
    const CellLook look = lookOf(cell);
    const int x = left(cursor.column), y = top(cursor.row);
    std::string out = "  <g>\n    ";
    if (cursor.shape == 2) {  // underline
        out += rect(x, y + kUnderlineTop, kCellWidth, kUnderlineHeight, look.fg);
    } else if (cursor.shape == 3) {  // bar at the left
        out += rect(x, y, 2, kCellHeight, look.fg);
    } else {  // block
        out += rect(x, y, kCellWidth, kCellHeight, look.fg);
        if (hasInk(cell))
            out += "\n  " + textRun(picture, cursor.row, cursor.column, cursor.column,
                                    CellLook{look.bg, look.fg});
    }
    out += "\n";
    if (cursor.blinking) out += "    " + blinkAnimation(kCursorBlinkPeriod) + "\n";
    return out + "  </g>\n";
}

}  // namespace

std::string toSvg(const ScreenPicture& picture) {
    const std::string width = std::to_string(picture.columns * kCellWidth);
    const std::string height = std::to_string(picture.rows * kCellHeight);
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width +
                      "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height +
                      "\" font-family=\"" + kFontFamily + "\" font-size=\"" +
                      std::to_string(kFontSize) + "\">\n";
    out += "<title>" + escapeXml(picture.title) + "</title>\n";
    out += "<desc>" + std::to_string(picture.columns) + " x " + std::to_string(picture.rows) +
           " terminal cells as the program left them; blinking text and the blinking cursor are "
           "animated.</desc>\n";
    out += "<g shape-rendering=\"crispEdges\">\n";
    for (int row = 1; row <= picture.rows; ++row)
        out += backgroundRow(picture, row);
    out += "</g>\n<g>\n";
    for (int row = 1; row <= picture.rows; ++row)
        out += textRow(picture, row);
    out += "</g>\n";
    out += cursorMark(picture);
    return out + "</svg>\n";
}

}  // namespace mentry::shots
