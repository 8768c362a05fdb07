// The renderer's bytes fed into a libvterm screen: the terminal must show the model, and only
// the difference is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "charset/Cp437.h"
#include "terminal/TerminalRenderer.h"
#include "terminal/VtermView.h"

namespace mentry::terminal {
namespace {

using test::VtermView;

int expectedIndex(int pcColour) {
    return (pcColour >= 8 ? 8 : 0) + ansiColour(pcColour);
}

bool isBlank(const console::Cell& cell) {
    return charset::cp437ToUnicode(cell.character) == U' ';
}

// Every model cell that the terminal has room for shows its glyph, colours and blink; of a blank
// only the background can be seen. `top` and `left`: the model row and column in the terminal's
// first row and column.
void expectShows(const VtermView& view, const console::ScreenState& model, TerminalSize size,
                 int top = 1, int left = 1) {
    for (int row = 1; row <= std::min(model.rows - top + 1, size.rows); ++row) {
        for (int column = 1; column <= std::min(model.columns - left + 1, size.columns); ++column) {
            const console::Cell& cell = model.cell(top + row - 1, left + column - 1);
            VTermScreenCell shown = view.cell(row, column);
            SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
            char32_t glyph = charset::cp437ToUnicode(cell.character);
            ASSERT_EQ(view.character(row, column), glyph == 0 ? U' ' : glyph);
            ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&shown.bg));
            ASSERT_EQ(shown.bg.indexed.idx, expectedIndex((cell.attribute >> 4) & 0x07));
            if (isBlank(cell)) continue;
            ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&shown.fg));
            ASSERT_EQ(shown.fg.indexed.idx, expectedIndex(cell.attribute & 0x0F));
            ASSERT_EQ(shown.attrs.blink != 0, (cell.attribute & 0x80) != 0);
        }
    }
}

// Nothing was drawn where the renderer's terminal has no room (the view is larger than it).
void expectNothingBeyond(const VtermView& view, TerminalSize size) {
    for (int row = 1; row <= view.rows(); ++row) {
        for (int column = 1; column <= view.columns(); ++column) {
            if (row <= size.rows && column <= size.columns) continue;
            VTermScreenCell shown = view.cell(row, column);
            ASSERT_EQ(shown.chars[0], 0u) << "row " << row << " column " << column;
            ASSERT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&shown.bg))
                << "row " << row << " column " << column;
        }
    }
}

// The console's scroll of the text window, as the model does it.
void scrollModelWindow(console::ScreenState& model, std::uint8_t attribute) {
    for (int row = model.windowTop; row < model.windowBottom; ++row)
        for (int column = 1; column <= model.columns; ++column)
            model.cell(row, column) = model.cell(row + 1, column);
    for (int column = 1; column <= model.columns; ++column)
        model.cell(model.windowBottom, column) = console::Cell{0x20, attribute};
    ++model.windowScrolls;
}

void writeText(console::ScreenState& model, int row, int column, const std::string& text,
               std::uint8_t attribute) {
    for (char c : text)
        model.cell(row, column++) = console::Cell{static_cast<std::uint8_t>(c), attribute};
}

void fillRows(console::ScreenState& model) {
    for (int row = 1; row <= model.rows; ++row)
        writeText(model, row, 1, "Row " + std::to_string(row) + std::string(70, 'x'),
                  static_cast<std::uint8_t>(row % 16));
}

class RendererTest : public ::testing::Test {
  protected:
    explicit RendererTest(TerminalSize size = {}, TerminalSize viewSize = {})
        : size_(size),
          view_(viewSize.rows, viewSize.columns),
          renderer_(ColourForm::Ansi16, charset::utf8Glyphs(), size) {}

    std::string present() {
        std::string bytes = renderer_.render(model_);
        view_.feed(bytes);
        return bytes;
    }

    // Random cells, blank runs and scrolls; after every present the terminal shows the model and
    // nothing outside the renderer's terminal.
    void randomEdits() {
        std::mt19937 random(12345);
        present();
        for (int step = 0; step < 300; ++step) {
            int edits = static_cast<int>(random() % 40);
            for (int i = 0; i < edits; ++i) {
                int row = 1 + static_cast<int>(random() % 25);
                int column = 1 + static_cast<int>(random() % 80);
                model_.cell(row, column) = console::Cell{static_cast<std::uint8_t>(random() % 256),
                                                         static_cast<std::uint8_t>(random() % 256)};
            }
            if (random() % 4 == 0) blankRun(random);
            if (random() % 5 == 0) scrollModelWindow(model_, static_cast<std::uint8_t>(random()));
            model_.cursor = console::ConsoleCursor{
                1 + static_cast<int>(random() % 25), 1 + static_cast<int>(random() % 81),
                random() % 2 == 0, console::CursorShape::Underline};
            followCursor();
            present();
            ASSERT_NO_FATAL_FAILURE(expectShows(view_, model_, size_, top_, left_))
                << "step " << step;
            ASSERT_NO_FATAL_FAILURE(expectNothingBeyond(view_, size_)) << "step " << step;
        }
    }

    // A terminal with fewer rows than the model shows the rows around the cursor, moving only as
    // far as the cursor leaves them.
    void followCursor() {
        if (size_.rows < model_.rows) {
            int row = model_.cursor.row;
            if (row < top_) top_ = row;
            if (row > top_ + size_.rows - 1) top_ = row - size_.rows + 1;
        }
        if (size_.columns < model_.columns) {
            int column = std::min(model_.cursor.column, model_.columns);
            left_ = std::max(1, column - size_.columns + 1);
        }
    }

    void blankRun(std::mt19937& random) {
        static constexpr std::uint8_t kBlanks[] = {0x20, 0x00, 0xFF};
        int row = 1 + static_cast<int>(random() % 25);
        int first = 1 + static_cast<int>(random() % 80);
        int last = std::min(80, first + static_cast<int>(random() % 30));
        const auto background = random() % 8;
        for (int column = first; column <= last; ++column)
            model_.cell(row, column) = console::Cell{
                kBlanks[random() % 3],
                static_cast<std::uint8_t>(background << 4 | (random() % 2) << 7 | random() % 16)};
    }

    TerminalSize size_;
    int top_ = 1;
    int left_ = 1;
    VtermView view_;
    TerminalRenderer renderer_;
    console::ScreenState model_;
};

TEST_F(RendererTest, FirstPresentClearsAndPaintsEveryCell) {
    fillRows(model_);
    model_.cell(25, 1) = console::Cell{'1', 0x07};
    model_.attribute = 0x01;
    std::string bytes = present();
    // Cleared in black, in the colour in use, which the first text has: it needs no switch.
    EXPECT_EQ(bytes.rfind("\x1b[0;34;40m\x1b[H\x1b[2JRow 1x", 0), 0u)
        << testing::PrintToString(bytes.substr(0, 40));
    expectShows(view_, model_, size_);
}

TEST_F(RendererTest, FreshBlankScreenIsOneClear) {
    EXPECT_EQ(present(), "\x1b[0;37;40m\x1b[H\x1b[2J\x1b[?25l");
    expectShows(view_, model_, size_);
}

TEST_F(RendererTest, NothingChangedWritesNothing) {
    present();
    EXPECT_EQ(present(), "");
}

TEST_F(RendererTest, ChangedCellIsPositionedColouredAndWritten) {
    present();
    model_.cell(3, 5) = console::Cell{'X', 0x1E};
    EXPECT_EQ(present(), "\x1b[3;5H\x1b[93;44mX");
    expectShows(view_, model_, size_);
}

TEST_F(RendererTest, TypedCharacterNeedsNoPositioningOrColour) {
    present();
    writeText(model_, 10, 1, "Nimi: ", 0x0F);  // the prompt, drawn before the editor waits
    model_.cursor = console::ConsoleCursor{10, 7, true, console::CursorShape::Underline};
    present();
    for (std::uint8_t typed : {std::uint8_t{'P'}, std::uint8_t{0x94}, std::uint8_t{0xDB}}) {
        model_.cell(10, model_.cursor.column) = console::Cell{typed, 0x0F};
        ++model_.cursor.column;
        std::string bytes = present();
        EXPECT_LE(bytes.size(), 4u) << "byte " << int(typed);
        EXPECT_EQ(bytes, charset::encodeUtf8(charset::cp437ToUnicode(typed)));
    }
    expectShows(view_, model_, size_);
    EXPECT_EQ(view_.cursor().row, 9);
    EXPECT_EQ(view_.cursor().col, 9);
}

// Backspace at the end of an answer blanks the last cell and steps back onto it: backspaces, not
// a positioned rewrite. Longer steps back along the row take the shorter of CUB and CUP.
TEST_F(RendererTest, StepsBackAlongTheRowAreBackspacesOrCub) {
    writeText(model_, 10, 1, "Nimi: abc", 0x0F);
    model_.cursor = console::ConsoleCursor{10, 10, true, console::CursorShape::Underline};
    present();
    model_.cell(10, 9) = console::Cell{0x20, 0x0F};
    model_.cursor.column = 9;
    EXPECT_EQ(present(), "\b \b");
    expectShows(view_, model_, size_);
    EXPECT_EQ(view_.cursor().col, 8);

    model_.cursor.column = 7;  // two steps: two backspaces
    EXPECT_EQ(present(), "\b\b");
    model_.cursor.column = 1;  // six steps: CUB is shorter than six backspaces and than CUP
    EXPECT_EQ(present(), "\x1b[6D");
    expectShows(view_, model_, size_);
    EXPECT_EQ(view_.cursor().col, 0);
}

// The prompt drawn after the mode switch left grey blanks: the first answer letter in bright white
// still needs no colour switch.
TEST_F(RendererTest, FirstTypedCharacterAfterAFreshPromptNeedsNoColour) {
    writeText(model_, 1, 1, "Nimi: ", 0x0F);
    model_.cursor = console::ConsoleCursor{1, 7, true, console::CursorShape::Underline};
    present();
    model_.cell(1, 7) = console::Cell{'P', 0x0F};
    ++model_.cursor.column;
    EXPECT_EQ(present(), "P");
    expectShows(view_, model_, size_);
}

TEST_F(RendererTest, BlanksDifferOnlyByTheirBackground) {
    writeText(model_, 3, 1, "abc", 0x0E);
    present();
    for (std::uint8_t attribute : std::to_array<std::uint8_t>({0x0F, 0x8C, 0x01}))
        for (std::uint8_t blank : std::to_array<std::uint8_t>({0x20, 0x00, 0xFF}))
            model_.cell(3, 10 + blank % 7) = model_.cell(20, 5) = console::Cell{blank, attribute};
    EXPECT_EQ(present(), "");
    // Written in the background alone: the yellow text goes on without a switch back.
    model_.cell(3, 4) = console::Cell{0x20, 0x17};
    model_.cell(3, 5) = console::Cell{'d', 0x0E};
    EXPECT_EQ(present(), "\x1b[44m \x1b[40md");
    expectShows(view_, model_, size_);
}

TEST_F(RendererTest, RunsOfBlanksAreErasedInTheirBackground) {
    fillRows(model_);
    present();
    for (int column = 10; column <= 80; ++column)
        model_.cell(5, column) = console::Cell{0x20, 0x07};
    for (int column = 20; column <= 60; ++column)
        model_.cell(6, column) = console::Cell{0x00, 0x1F};
    EXPECT_EQ(present(), "\x1b[5;10H\x1b[66X\x1b[6;20H\x1b[44m\x1b[41X");
    expectShows(view_, model_, size_);
    // A short run between changes is cheaper written than erased and moved past, and so is a
    // cell that is shown right already.
    writeText(model_, 7, 1, "ab  cd", 0x07);
    EXPECT_EQ(present(), "\x1b[7;1H\x1b[37;40mab  cd");
    expectShows(view_, model_, size_);
}

TEST_F(RendererTest, ScrolledInRowIsBlackWithoutBeingDrawn) {
    fillRows(model_);
    present();
    scrollModelWindow(model_, 0x07);
    EXPECT_EQ(present(), "\x1b[1;24r\x1b[24;1H\n\x1b[r");
    expectShows(view_, model_, size_);
    scrollModelWindow(model_, 0x47);  // a red window: the new row takes red
    EXPECT_EQ(present(), "\x1b[41m\x1b[1;24r\x1b[24;1H\n\x1b[r");
    expectShows(view_, model_, size_);
}

TEST_F(RendererTest, WindowScrollUsesTheScrollRegionAndDrawsOnlyTheNewRow) {
    fillRows(model_);
    present();
    scrollModelWindow(model_, 0x07);
    writeText(model_, 24, 1, "new", 0x0C);
    std::string bytes = present();
    EXPECT_NE(bytes.find("\x1b[1;24r"), std::string::npos);
    EXPECT_NE(bytes.find("\x1b[r"), std::string::npos);
    EXPECT_LT(bytes.size(), 200u);  // one row, not 24
    expectShows(view_, model_, size_);
}

TEST_F(RendererTest, SeveralScrollsBetweenPresentsScrollByTheirCount) {
    fillRows(model_);
    present();
    for (int i = 0; i < 3; ++i)
        scrollModelWindow(model_, 0x17);
    present();
    expectShows(view_, model_, size_);
    for (int i = 0; i < 30; ++i)
        scrollModelWindow(model_, 0x20);  // more than the window holds
    present();
    expectShows(view_, model_, size_);
}

TEST_F(RendererTest, ResizeRepaintsTheWholeScreen) {
    fillRows(model_);
    present();
    view_.feed("\x1b[2J");  // what a terminal may lose on a resize
    renderer_.resize(size_);
    std::string bytes = present();
    EXPECT_NE(bytes.find("\x1b[2J"), std::string::npos);
    expectShows(view_, model_, size_);
}

TEST_F(RendererTest, CursorFollowsVisibilityAndShape) {
    model_.cursor = console::ConsoleCursor{5, 10, true, console::CursorShape::Underline};
    EXPECT_NE(present().find("\x1b[4 q\x1b[?25h"), std::string::npos);
    EXPECT_EQ(view_.cursor().row, 4);
    EXPECT_EQ(view_.cursor().col, 9);
    model_.cursor.shape = console::CursorShape::LowerHalf;
    EXPECT_EQ(present(), "\x1b[2 q");
    model_.cursor.visible = false;
    EXPECT_EQ(present(), "\x1b[?25l");
}

TEST_F(RendererTest, FullRowShowsTheCursorInTheLastColumn) {
    model_.cursor = console::ConsoleCursor{3, 81, true, console::CursorShape::Underline};
    present();
    EXPECT_EQ(view_.cursor().row, 2);
    EXPECT_EQ(view_.cursor().col, 79);
}

// The clear takes the background most blanks have; rows that are blank in another background are
// drawn all the same.
TEST_F(RendererTest, FirstPaintDrawsBlankRowsOfAnotherBackground) {
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            model_.cell(row, column) =
                console::Cell{0x20, row <= 20 ? std::uint8_t{0x17} : std::uint8_t{0x47}};
    writeText(model_, 1, 1, "Nimi:", 0x1E);
    present();
    expectShows(view_, model_, size_);
}

// Rows that repeat the one above them are told apart from one that differs only in its last
// cell, or only in a cell's colour that shows: those are drawn, the rest are left to the clear.
TEST_F(RendererTest, FirstPaintTellsRepeatedRowsFromOnesThatDifferLate) {
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            model_.cell(row, column) = console::Cell{0x20, 0x17};
    model_.cell(12, 80) = console::Cell{0x20, 0x47};
    model_.cell(13, 80) = console::Cell{0x20, 0x47};
    model_.cell(20, 1) = console::Cell{'x', 0x17};
    model_.cell(25, 80) = console::Cell{0x20, 0x47};
    model_.attribute = 0x17;
    EXPECT_EQ(present(),
              "\x1b[0;37;44m\x1b[H\x1b[2J\x1b[12;80H\x1b[41m \x1b[13;80H \x1b[20;1H"
              "\x1b[44mx\x1b[25;80H\x1b[41m \x1b[?25l");
    expectShows(view_, model_, size_);
}

// The terminal's rows move with a scroll, and the row coming in is blank there whatever the
// model's row below held before: rows that read the same before and after are drawn all the same.
TEST_F(RendererTest, ScrolledRowsAreDrawnWhenTheirTextIsWhatTheRowHeldBefore) {
    for (int row = 1; row <= 24; ++row)
        writeText(model_, row, 1, "same text", 0x1F);
    present();
    scrollModelWindow(model_, 0x07);
    writeText(model_, 24, 1, "same text", 0x1F);
    present();
    expectShows(view_, model_, size_);
    model_.cell(12, 3) = console::Cell{'X', 0x1F};
    EXPECT_EQ(present(), "\x1b[12;3HX");
}

TEST_F(RendererTest, RandomEditsAlwaysLeaveTheTerminalShowingTheModel) {
    randomEdits();
}

// Below it the terminal is erased in its own background, and below any text the model shows
// further down, which stays.
TEST_F(RendererTest, FarewellLeavesTheCursorBelowTheLastOutput) {
    // Rendered first, as the device does: the rows' text is known from their drawing.
    const auto farewell = [&] {
        present();
        return renderer_.farewell(model_);
    };
    model_.cursor = console::ConsoleCursor{5, 1, false, console::CursorShape::Underline};
    EXPECT_EQ(farewell(), "\x1b[0m\x1b[5;1H\x1b[J");
    model_.cursor = console::ConsoleCursor{5, 12, false, console::CursorShape::Underline};
    EXPECT_EQ(farewell(), "\x1b[0m\x1b[6;1H\x1b[J");
    model_.cell(8, 3).character = 'x';
    EXPECT_EQ(farewell(), "\x1b[0m\x1b[9;1H\x1b[J\x1b[6;1H");
    model_.cell(25, 80).character = 'x';
    EXPECT_EQ(farewell(), "\x1b[0m\x1b[6;1H");
    model_.cell(8, 3).character = ' ';
    model_.cell(25, 80).character = ' ';
    EXPECT_EQ(farewell(), "\x1b[0m\x1b[6;1H\x1b[J");
    // A window scroll moves the text up: the last text row with it.
    writeText(model_, 24, 1, "x", 0x07);
    EXPECT_EQ(farewell(), "\x1b[0m\x1b[25;1H\x1b[J\x1b[6;1H");
    scrollModelWindow(model_, 0x07);
    EXPECT_EQ(farewell(), "\x1b[0m\x1b[24;1H\x1b[J\x1b[6;1H");
    model_.cell(23, 1).character = ' ';
    model_.cursor = console::ConsoleCursor{25, 3, false, console::CursorShape::Underline};
    EXPECT_EQ(farewell(), "\x1b[0m\x1b[25;1H\r\n");
}

TEST_F(RendererTest, FarewellOfAScreenNotRenderedLooksAtItsCells) {
    model_.cursor = console::ConsoleCursor{5, 12, false, console::CursorShape::Underline};
    model_.cell(8, 3).character = 'x';
    EXPECT_EQ(renderer_.farewell(model_), "\x1b[0m\x1b[9;1H\x1b[J\x1b[6;1H");
}

class SmallTerminalTest : public RendererTest {
  protected:
    SmallTerminalTest() : RendererTest(TerminalSize{20, 70}, TerminalSize{30, 100}) {}
};

// The rows that hold the cursor are always shown: the view follows the cursor down and up.
TEST_F(SmallTerminalTest, ShowsTheRowsAroundTheCursorAndNothingOutside) {
    fillRows(model_);
    model_.cursor = console::ConsoleCursor{
        22, 5, true, console::CursorShape::Underline};  // below the top 20 rows
    std::string bytes = present();
    expectShows(view_, model_, size_, 3);
    expectNothingBeyond(view_, size_);
    EXPECT_NE(bytes.find("\x1b[20;5H"), std::string::npos);
    EXPECT_NE(bytes.find("\x1b[?25h"), std::string::npos);
    for (int i = 0; i < 2; ++i)
        scrollModelWindow(model_, 0x70);
    writeText(model_, 24, 60, "0123456789ABCDEFGHIJ", 0x1F);
    model_.cursor = console::ConsoleCursor{24, 62, true, console::CursorShape::Underline};
    present();
    expectShows(view_, model_, size_, 5);
    expectNothingBeyond(view_, size_);
    EXPECT_EQ(view_.character(20, 62), U'2');
    model_.cursor = console::ConsoleCursor{5, 70, true, console::CursorShape::Underline};
    EXPECT_EQ(present(), "\x1b[1;70H");
    // Right of the terminal: the view follows across as far as the cursor goes, and comes back to
    // the row's start as soon as the cursor is in reach of it.
    model_.cursor = console::ConsoleCursor{5, 75, true, console::CursorShape::Underline};
    present();
    expectShows(view_, model_, size_, 5, 6);
    expectNothingBeyond(view_, size_);
    EXPECT_EQ(view_.cursor().row, 0);  // the view's rows and columns count from 0
    EXPECT_EQ(view_.cursor().col, 69);
    model_.cursor =
        console::ConsoleCursor{5, 81, true, console::CursorShape::Underline};  // past a full row
    present();
    expectShows(view_, model_, size_, 5, 11);
    EXPECT_EQ(view_.cursor().col, 69);
    model_.cursor = console::ConsoleCursor{5, 40, true, console::CursorShape::Underline};
    present();
    expectShows(view_, model_, size_, 5, 1);
    EXPECT_EQ(view_.cursor().col, 39);
    model_.cursor = console::ConsoleCursor{1, 1, false, console::CursorShape::Underline};
    present();
    expectShows(view_, model_, size_, 1);
}

TEST_F(SmallTerminalTest, RandomEditsStayInside) {
    randomEdits();
}

// More room than the model: what lies beyond it stays in the terminal's own colours.
class WideTerminalTest : public RendererTest {
  protected:
    WideTerminalTest() : RendererTest(TerminalSize{30, 100}, TerminalSize{30, 100}) {}
};

TEST_F(WideTerminalTest, ClearAndScrollLeaveTheRestPlain) {
    writeText(model_, 24, 1, "Hirvi", 0x0F);
    std::string bytes = present();
    EXPECT_EQ(bytes.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
    expectShows(view_, model_, size_);
    expectNothingBeyond(view_, TerminalSize{25, 80});
    scrollModelWindow(model_, 0x07);
    present();
    expectShows(view_, model_, size_);
    expectNothingBeyond(view_, TerminalSize{25, 80});
}

TEST_F(WideTerminalTest, RandomEditsStayInsideTheModel) {
    size_ = TerminalSize{25, 80};  // what the model covers
    randomEdits();
}

class ShortTerminalTest : public RendererTest {
  protected:
    ShortTerminalTest() : RendererTest(TerminalSize{24, 80}, TerminalSize{24, 80}) {}
};

TEST_F(ShortTerminalTest, ClearsInBlackAndShowsTwentyFourRows) {
    model_.attribute = 0x0F;
    writeText(model_, 1, 1, "Nimi: ", 0x0F);
    EXPECT_EQ(present(), "\x1b[0;97;40m\x1b[H\x1b[2JNimi:\x1b[?25l");
    randomEdits();
}

TEST_F(SmallTerminalTest, FarewellScrollsWhenTheRowBelowIsOffTheTerminal) {
    model_.cursor = console::ConsoleCursor{20, 4, false, console::CursorShape::Underline};
    EXPECT_EQ(renderer_.farewell(model_), "\x1b[0m\x1b[20;1H\r\n");
}

// One screen in each colour form: blinking red on black, then brown on blue, on a screen cleared
// in the colour in use, the first cell's.
TEST(RendererColours, SameScreenInEachForm) {
    struct Case {
        ColourForm form;
        const char* bytes;
    };
    const Case cases[] = {
        {ColourForm::Ansi16, "\x1b[0;31;40;5m\x1b[H\x1b[2JA\x1b[33;44;25mB\x1b[?25l"},
        {ColourForm::Palette256,
         "\x1b[0;38;5;124;48;5;16;5m\x1b[H\x1b[2JA\x1b[38;5;130;48;5;19;25mB\x1b[?25l"},
        {ColourForm::TrueColour,
         "\x1b[0;38;2;170;0;0;48;2;0;0;0;5m\x1b[H\x1b[2JA"
         "\x1b[38;2;170;85;0;48;2;0;0;170;25mB\x1b[?25l"},
    };
    console::ScreenState model;
    model.attribute = 0x84;
    model.cell(1, 1) = console::Cell{'A', 0x84};
    model.cell(1, 2) = console::Cell{'B', 0x16};
    for (const Case& c : cases) {
        TerminalRenderer renderer(c.form, charset::utf8Glyphs());
        EXPECT_EQ(renderer.render(model), c.bytes) << static_cast<int>(c.form);
    }
}

// The palette entries reach the screen as indexed colours, not as the terminal's own sixteen.
TEST(RendererColours, Palette256GivesTheNearestEntries) {
    TerminalRenderer renderer(ColourForm::Palette256, charset::utf8Glyphs());
    VtermView view(25, 80);
    console::ScreenState model;
    model.cell(1, 1) = console::Cell{'B', 0x16};
    view.feed(renderer.render(model));
    VTermScreenCell brown = view.cell(1, 1);
    ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&brown.fg));
    EXPECT_EQ(brown.fg.indexed.idx, 130);
    ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&brown.bg));
    EXPECT_EQ(brown.bg.indexed.idx, 19);
    VTermScreenCell erased = view.cell(2, 1);
    ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&erased.bg));
    EXPECT_EQ(erased.bg.indexed.idx, 16);
}

TEST(RendererColours, TrueColourGivesThePaletteColours) {
    TerminalRenderer renderer(ColourForm::TrueColour, charset::utf8Glyphs());
    VtermView view(25, 80);
    console::ScreenState model;
    model.attribute = 0x84;
    model.cell(1, 1) = console::Cell{'A', 0x84};
    model.cell(1, 2) = console::Cell{'B', 0x16};
    view.feed(renderer.render(model));
    VTermScreenCell red = view.cell(1, 1);
    ASSERT_TRUE(VTERM_COLOR_IS_RGB(&red.fg));
    EXPECT_EQ(red.fg.rgb.red, 170);
    EXPECT_EQ(red.fg.rgb.green, 0);
    EXPECT_TRUE(red.attrs.blink);
    VTermScreenCell brown = view.cell(1, 2);
    EXPECT_EQ(brown.fg.rgb.red, 170);
    EXPECT_EQ(brown.fg.rgb.green, 85);
    EXPECT_EQ(brown.fg.rgb.blue, 0);
    EXPECT_EQ(brown.bg.rgb.blue, 170);
    EXPECT_FALSE(brown.attrs.blink);
}

// Erased cells and a scrolled-in row are exactly black in 24-bit colour too, not the terminal's
// own background.
TEST(RendererColours, TrueColourErasesInExactBlack) {
    TerminalRenderer renderer(ColourForm::TrueColour, charset::utf8Glyphs());
    VtermView view(25, 80);
    console::ScreenState model;
    view.feed(renderer.render(model));
    for (int column = 1; column <= 80; ++column)
        model.cell(24, column) = console::Cell{'x', 0x07};
    view.feed(renderer.render(model));
    for (int column = 1; column <= 80; ++column)
        model.cell(24, column) = console::Cell{0x20, 0x07};
    model.windowScrolls = 1;
    view.feed(renderer.render(model));
    for (auto [row, column] : {std::pair{1, 1}, std::pair{23, 80}, std::pair{24, 1}}) {
        VTermScreenCell cell = view.cell(row, column);
        ASSERT_TRUE(VTERM_COLOR_IS_RGB(&cell.bg)) << row << "," << column;
        EXPECT_EQ(cell.bg.rgb.red + cell.bg.rgb.green + cell.bg.rgb.blue, 0);
    }
}

}  // namespace
}  // namespace mentry::terminal
