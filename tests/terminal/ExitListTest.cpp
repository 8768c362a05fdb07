// The exit list undoes what was entered, newest first, once, and takes it again on resume.
#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <clocale>
#include <cwchar>

#include "charset/Cp437.h"
#include "charset/GlyphTable.h"
#include "terminal/ExitList.h"
#include "terminal/TerminalSession.h"

namespace mentry::terminal {
namespace {

class ExitListTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(::pipe(pipe_), 0); }
    void TearDown() override {
        ::close(pipe_[0]);
        ::close(pipe_[1]);
    }
    std::string written() {
        char buffer[256];
        ssize_t got = ::read(pipe_[0], buffer, sizeof buffer);
        return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string{};
    }
    void expectNothingWritten() {
        list_.enterBytes(pipe_[1], "!", "");  // a marker, so that the read does not block
        EXPECT_EQ(written(), "!");
    }

    int pipe_[2] = {-1, -1};
    ExitList list_;
};

TEST_F(ExitListTest, LeaveUndoesNewestFirstAfterTheFarewell) {
    ASSERT_TRUE(list_.enterBytes(pipe_[1], "A", "a"));
    ASSERT_TRUE(list_.enterBytes(pipe_[1], "B", "b"));
    EXPECT_EQ(written(), "AB");
    list_.setFarewell(pipe_[1], "F1");
    list_.setFarewell(pipe_[1], "F2");
    list_.leave();
    EXPECT_EQ(written(), "F2ba");
    list_.leave();
    list_.reenter();
    EXPECT_EQ(written(), "AB");
}

// Registered bytes are the caller's to write first; undoing and taking again treat them alike.
TEST_F(ExitListTest, RegisteredBytesAreWrittenOnlyOnTakingAgain) {
    ASSERT_TRUE(list_.registerBytes(pipe_[1], "A", "a"));
    ASSERT_TRUE(list_.enterBytes(pipe_[1], "B", "b"));
    EXPECT_EQ(written(), "B");
    list_.leave();
    EXPECT_EQ(written(), "ba");
    list_.reenter();
    EXPECT_EQ(written(), "AB");
}

TEST_F(ExitListTest, ReleasedListIsNotTakenAgain) {
    list_.enterBytes(pipe_[1], "A", "a");
    written();
    list_.release();
    EXPECT_EQ(written(), "a");
    list_.reenter();
    EXPECT_FALSE(list_.taken());
    expectNothingWritten();
}

TEST_F(ExitListTest, RefusesTextsTooLongToKeep) {
    EXPECT_FALSE(list_.enterBytes(pipe_[1], std::string(ExitList::kMaxBytes + 1, 'x'), ""));
    EXPECT_EQ(list_.size(), 0);
}

TEST(ExitListTermios, RawModeIsGivenBack) {
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios before{};
    ::tcgetattr(slave, &before);
    ExitList list;
    ASSERT_TRUE(list.enterTermios(slave, before, rawSettings(before)));
    termios during{};
    ::tcgetattr(slave, &during);
    EXPECT_EQ(during.c_lflag & (ECHO | ICANON | ISIG), 0u);
    EXPECT_EQ(during.c_iflag & (ICRNL | IXON), 0u);
    list.leave();
    termios after{};
    ::tcgetattr(slave, &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    ::close(master);
    ::close(slave);
}

TEST(GlyphTable, LocaleCharacterSets) {
    EXPECT_TRUE(charset::isUtf8Codeset("UTF-8"));
    EXPECT_TRUE(charset::isUtf8Codeset("utf8"));
    EXPECT_FALSE(charset::isUtf8Codeset("ISO-8859-1"));
    charset::GlyphTable latin1 = charset::glyphsForCodeset("ISO-8859-1");
    EXPECT_EQ(latin1[0x94], "\xf6");  // ö
    EXPECT_EQ(latin1['A'], "A");
    EXPECT_EQ(latin1[0x01], "?");  // the smiley has no Latin-1 form
    charset::GlyphTable ascii = charset::glyphsForCodeset("ANSI_X3.4-1968");
    for (const charset::Glyph& glyph : ascii)
        EXPECT_EQ(glyph.size(), 1u);
}

// A locale name that says UTF-8 is taken at its word; the first of LC_ALL, LC_CTYPE and LANG
// that is set and not empty decides, as in the C library.
TEST(GlyphTable, EnvironmentCodesetFromTheLocaleName) {
    struct Case {
        const char *all, *ctype, *lang;
        bool utf8;
    };
    const Case cases[] = {
        {"", "fi_FI.UTF-8@euro", "C", true},    {nullptr, nullptr, "xx_YY.utf8", true},
        {"C", "fi_FI.UTF-8", "C.UTF-8", false}, {"", "", "", false},
        {"POSIX", nullptr, nullptr, false},
    };
    const auto set = [](const char* name, const char* value) {
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    };
    for (const Case& c : cases) {
        set("LC_ALL", c.all);
        set("LC_CTYPE", c.ctype);
        set("LANG", c.lang);
        EXPECT_EQ(charset::isUtf8Codeset(charset::environmentCodeset()), c.utf8)
            << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

// A glyph never takes more than one cell: in a multi-byte character set the box-drawing lines
// are wide, so each byte is shown by one byte; in UTF-8 every glyph is one column wide.
TEST(GlyphTable, EveryGlyphTakesOneCell) {
    for (const char* codeset : {"EUC-JP", "GB18030", "SHIFT_JIS", "BIG5"}) {
        charset::GlyphTable table = charset::glyphsForCodeset(codeset);
        for (std::size_t byte = 0; byte < 256; ++byte)
            EXPECT_EQ(table[byte].size(), 1u) << codeset << " byte " << byte;
        EXPECT_EQ(table['A'], "A") << codeset;
    }
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    for (int byte = 0; byte < 256; ++byte) {
        char32_t glyph = charset::cp437ToUnicode(static_cast<std::uint8_t>(byte));
        EXPECT_EQ(::wcwidth(static_cast<wchar_t>(glyph)), 1) << "byte " << byte;
    }
    std::setlocale(LC_CTYPE, "C");
}

}  // namespace
}  // namespace mentry::terminal
