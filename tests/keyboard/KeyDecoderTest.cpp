// Typed characters, Alt keys, control bytes and the timing of the decoder.
#include "keyboard/KeyDecoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "charset/TypedCharset.h"
#include "keyboard/KeyPressText.h"
#include "keyboard/KeySequenceTable.h"

namespace mentry::keyboard {
namespace {

using testing::keysText;

// Everything that comes out by `nowMs`.
std::string drain(KeyDecoder& decoder, std::uint64_t nowMs) {
    std::vector<keys::KeyPress> keys;
    while (auto key = decoder.next(nowMs))
        keys.push_back(*key);
    return keysText(keys);
}

// The bytes as one read, then everything once their time has surely run out.
std::string decodeFinally(const std::string& bytes, std::uint8_t erase = 0x7F) {
    KeyDecoder decoder(erase);
    decoder.feed(bytes, 0);
    return drain(decoder, 1000);
}

struct BytesCase {
    std::string bytes;
    std::string keys;
};

void expectFinally(const std::vector<BytesCase>& cases, std::uint8_t erase = 0x7F) {
    for (const BytesCase& c : cases) {
        EXPECT_EQ(decodeFinally(c.bytes, erase), c.keys)
            << "bytes " << ::testing::PrintToString(c.bytes);
    }
}

// Typed characters are text: ☺ is the byte 0x01 typed, never Ctrl+A.
TEST(KeyDecoderTyping, Utf8BecomesCodePage437Text) {
    expectFinally({
        {"\xc3\xb6", "text 94"},      // ö
        {"\xc3\xa4", "text 84"},      // ä
        {"\xc3\x84", "text 8E"},      // Ä
        {"\xc3\x96", "text 99"},      // Ö
        {"\xc3\xa5", "text 86"},      // å
        {"\xc3\xa9", "text 82"},      // é
        {"\xe2\x96\x91", "text B0"},  // light shade
        {"\xe2\x98\xba", "text 01"},  // the face of 0x01
        {"\xc2\xa0", "text FF"},      // no-break space
        {"Hirvi\xc3\xb6n", "48 | 69 | 72 | 76 | 69 | text 94 | 6E"},
        {"\xe2\x82\xac", "unreported"},      // euro sign
        {"\xf0\x9f\x98\x80", "unreported"},  // emoji
        {"\xc2\x85", "unreported"},          // a C1 control
    });
}

TEST(KeyDecoderTyping, GlyphsOfControlBytesAreText) {
    expectFinally({
        {"\xe2\x99\xa5", "text 03"},  // ♥, not Ctrl+C
        {"\xc2\xa7", "text 15"},      // §, not Ctrl+U
        {"\xe2\x99\xaa", "text 0D"},  // ♪, not Enter
        {"\xe2\x97\x99", "text 0A"},  // ◙
        {"\xe2\x86\x92", "text 1A"},  // →
        {"\xe2\x86\x90", "text 1B"},  // ←, not Esc
        {"\xe2\x97\x98", "text 08"},  // ◘, not Backspace
        {"\xe2\x80\xa2", "text 07"},  // •
    });
}

// Typed in the locale's own character set: Latin-1 ä, ö and § are one byte each.
TEST(KeyDecoderTyping, LocaleCharacterSetThroughIconv) {
    std::unique_ptr<charset::TypedCharset> latin1 = charset::TypedCharset::forCodeset("ISO-8859-1");
    ASSERT_TRUE(latin1);
    KeyDecoder decoder(0x7F, latin1.get());
    decoder.feed(
        "\xe4\xf6\xa7\x80"
        "a\x1b[A",
        0);
    EXPECT_EQ(drain(decoder, 1000), "text 84 | text 94 | text 15 | unreported | 61 | 00 48");
    EXPECT_FALSE(charset::TypedCharset::forCodeset("UTF-8"));
    EXPECT_FALSE(charset::TypedCharset::forCodeset("ANSI_X3.4-1968"));
}

TEST(KeyDecoderTyping, MultiByteLocaleCharacterWaitsForItsRest) {
    std::unique_ptr<charset::TypedCharset> eucJp = charset::TypedCharset::forCodeset("EUC-JP");
    ASSERT_TRUE(eucJp);
    KeyDecoder decoder(0x7F, eucJp.get());
    decoder.feed("\xa8", 0);  // the first half of a box-drawing line
    EXPECT_EQ(drain(decoder, 10), "");
    decoder.feed("\xa1x", 10);
    EXPECT_EQ(drain(decoder, 10), "text C4 | 78");
}

TEST(KeyDecoderTyping, InvalidUtf8IsUnreportedPiece) {
    expectFinally({
        {"\x80", "unreported"},
        {"\xff", "unreported"},
        {"\xc3"
         "A",
         "unreported | 41"},
        {"\xe2\x96"
         "A",
         "unreported | 41"},
        {"\xc0\xaf", "unreported | unreported"},                   // overlong
        {"\xed\xa0\x80", "unreported | unreported | unreported"},  // surrogate
        {"\xc3", "unreported"},                                    // cut short, then nothing
        {"\xe2\x96", "unreported"},
    });
}

TEST(KeyDecoderTyping, ControlBytes) {
    expectFinally({
        {std::string(1, '\0'), "00 03"},
        {"\x01", "01"},
        {"\x03", "03"},
        {"\t", "09"},
        {"\r", "0D"},
        {"\n", "0A"},
        {"\x1c", "1C"},
        {"\x1f", "1F"},
        {"\x08", "08"},
        {"\x7f", "08"},
    });
}

TEST(KeyDecoderTyping, EraseCharacterBackspace) {
    // When the terminal erases with 0x08, a 0x7F byte types the house.
    expectFinally({{"\x08", "08"}, {"\x7f", "7F"}}, 0x08);
}

TEST(KeyDecoderAlt, LettersDigitsMinusEquals) {
    expectFinally({
        {"\x1b"
         "a",
         "00 1E"},
        {"\x1b"
         "A",
         "00 1E"},
        {"\x1b"
         "b",
         "00 30"},
        {"\x1b"
         "m",
         "00 32"},
        {"\x1b"
         "q",
         "00 10"},
        {"\x1b"
         "x",
         "00 2D"},
        {"\x1b"
         "z",
         "00 2C"},
        {"\x1b"
         "Z",
         "00 2C"},
        {"\x1b"
         "1",
         "00 78"},
        {"\x1b"
         "9",
         "00 80"},
        {"\x1b"
         "0",
         "00 81"},
        {"\x1b"
         "-",
         "00 82"},
        {"\x1b"
         "=",
         "00 83"},
    });
}

TEST(KeyDecoderAlt, OtherKeysAreUnreported) {
    expectFinally({
        {"\x1b\r", "unreported"},
        {"\x1b\x7f", "unreported"},
        {"\x1b\t", "unreported"},
        {"\x1b,", "unreported"},
        {"\x1b ", "unreported"},
        {"\x1b\x01", "unreported"},
        {"\x1b\xc3\xb6", "unreported"},
        {"\x1b\xc3\xb6"
         "a",
         "unreported | 61"},
        // Alt+[ and Alt+O: the start of a sequence that never went on.
        {"\x1b[", "unreported"},
        {"\x1bO", "00 18"},
        {"\x1b[\r", "unreported | 0D"},
        {"\x1bO\r", "00 18 | 0D"},
    });
}

TEST(KeyDecoderEscape, LoneEscWaitsForItsTime) {
    KeyDecoder decoder;
    decoder.feed("\x1b", 100);
    EXPECT_EQ(decoder.deadline(), 100 + KeyDecoder::kEscapeTimeoutMs);
    EXPECT_EQ(drain(decoder, 100), "");
    EXPECT_EQ(drain(decoder, 100 + KeyDecoder::kEscapeTimeoutMs - 1), "");
    EXPECT_EQ(drain(decoder, 100 + KeyDecoder::kEscapeTimeoutMs), "1B");
    EXPECT_EQ(decoder.deadline(), std::nullopt);
}

TEST(KeyDecoderEscape, TimeCountsFromTheLastByte) {
    KeyDecoder decoder;
    decoder.feed("\x1b", 0);
    decoder.feed("[", 40);
    decoder.feed("1", 80);
    decoder.feed(";5", 120);
    EXPECT_EQ(drain(decoder, 160), "");
    decoder.feed("D", 160);
    EXPECT_EQ(drain(decoder, 160), "00 73");
}

TEST(KeyDecoderEscape, BytesAfterTheTimeoutStartAfresh) {
    KeyDecoder decoder;
    decoder.feed("\x1b", 0);
    EXPECT_EQ(drain(decoder, KeyDecoder::kEscapeTimeoutMs), "1B");
    decoder.feed("a", KeyDecoder::kEscapeTimeoutMs);
    EXPECT_EQ(drain(decoder, KeyDecoder::kEscapeTimeoutMs), "61");
}

// Bytes that a busy reader finds late still join the sequence they continue.
TEST(KeyDecoderEscape, LateReadBytesCountAsInTime) {
    KeyDecoder decoder;
    decoder.feed("\x1b", 0);
    decoder.feed("[A", 200);
    EXPECT_EQ(drain(decoder, 200), "00 48");
}

TEST(KeyDecoderEscape, EscEsc) {
    expectFinally({
        {"\x1b\x1b", "1B | 1B"},
        {"\x1b\x1b"
         "x",
         "1B | 00 2D"},
        {"\x1b\x1b\x1b", "1B | 1B | 1B"},
        {"\x1b\x1b\r", "1B | unreported"},
    });
}

TEST(KeyDecoderEscape, IncompleteSequenceTimesOutAsOneUnreportedKey) {
    KeyDecoder decoder;
    decoder.feed("\x1b[1;5", 0);
    EXPECT_EQ(drain(decoder, 49), "");
    EXPECT_EQ(drain(decoder, 50), "unreported");
}

TEST(KeyDecoderEscape, IncompleteUtf8WaitsLikeASequence) {
    KeyDecoder decoder;
    decoder.feed("\xe2\x96", 0);
    EXPECT_EQ(drain(decoder, 49), "");
    decoder.feed("\x91", 49);
    EXPECT_EQ(drain(decoder, 49), "text B0");
}

TEST(KeyDecoderEscape, FlushDecidesAtOnce) {
    KeyDecoder decoder;
    decoder.feed("\x1b", 0);
    decoder.flush();
    EXPECT_EQ(drain(decoder, 0), "1B");
}

TEST(KeyDecoderEscape, ClearDropsEverything) {
    KeyDecoder decoder;
    decoder.feed("ab\x1b[", 0);
    decoder.clear();
    EXPECT_EQ(decoder.deadline(), std::nullopt);
    decoder.feed("A", 1);
    EXPECT_EQ(drain(decoder, 1000), "41");
}

// What a terminal sends of its own accord, a reply or a mouse report in the middle of typing,
// is one unreported key: none of its bytes is typed.
TEST(KeyDecoderReplies, StringsAndMouseReportsAreSwallowedWhole) {
    expectFinally({
        {"a\x1b]11;rgb:0000/0000/0000\x07"
         "b",
         "61 | unreported | 62"},
        {"a\x1b]0;Peikk\xc3\xb6\x1b\\"
         "b",
         "61 | unreported | 62"},
        {"\x1bP1$r0m\x1b\\x", "unreported | 78"},
        {"\x1bP>|xterm(388)\x1b\\", "unreported"},
        {"\x1b_Gi=1;OK\x1b\\", "unreported"},
        {"\x1b^private\x1b\\", "unreported"},
        {"\x1bXstart of string\x1b\\", "unreported"},
        {"\x1b]2;cancelled\x18z", "unreported | 7A"},
        // Another Esc breaks the string off and starts afresh.
        {"\x1b]2;broken\x1b[A", "unreported | 00 48"},
        {"\x1b[M !!x", "unreported | 78"},
        {"\x1b[M\xff\xc3\xb6x", "unreported | 78"},
        {"\x1b[<0;12;5M", "unreported"},
        // Alone, the introducers are Alt keys as before.
        {"\x1bP", "00 19"},
        {"\x1bX", "00 2D"},
        {"\x1b]", "unreported"},
    });
}

// A control sequence ends at its final byte, past any intermediate bytes: the replies to the
// mode queries (ESC [ ? 2026 $ p and ESC [ 4 $ p) leave nothing typed. rxvt's Shift keys end in
// the intermediate '$' and are those keys only when no byte that goes on with a sequence follows.
TEST(KeyDecoderReplies, ControlSequencesEndAtTheirFinalByte) {
    expectFinally({
        {"\x1b[?2026;2$y", "unreported"},
        {"a\x1b[?2026;2$yb", "61 | unreported | 62"},
        {"\x1b[4;1$y", "unreported"},
        {"\x1b[4;1$yP", "unreported | 50"},
        {"\x1b\x1b[4;1$y", "unreported"},
        {"\x1b[2$y", "unreported"},
        {"\x1b[2$ q", "unreported"},
        {"\x1b[1 q", "unreported"},
        {"\x1b[2$", "00 52"},
        {"\x1b\x1b[23$", "00 8B"},
        {"\x1b[2$\r", "00 52 | 0D"},
        {"\x1b[2$1", "00 52 | 31"},
        {"\x1b[2$\x1b[A", "00 52 | 00 48"},
        // A parameter byte after an intermediate breaks the sequence off before it.
        {"\x1b[4$1", "unreported | 31"},
    });
}

TEST(KeyDecoderReplies, ShiftKeyWithDollarWaitsForWhatFollows) {
    KeyDecoder reply;
    reply.feed("\x1b[?2026;2$", 0);
    EXPECT_EQ(drain(reply, 10), "");
    reply.feed("y", 10);
    EXPECT_EQ(drain(reply, 10), "unreported");

    KeyDecoder key;
    key.feed("\x1b[2$", 0);
    EXPECT_EQ(drain(key, 0), "");
    EXPECT_EQ(key.deadline(), KeyDecoder::kEscapeTimeoutMs);
    EXPECT_EQ(drain(key, KeyDecoder::kEscapeTimeoutMs), "00 52");
    key.feed("y", KeyDecoder::kEscapeTimeoutMs);
    EXPECT_EQ(drain(key, KeyDecoder::kEscapeTimeoutMs), "79");
}

TEST(KeyDecoderReplies, StringSplitAcrossReadsStaysOne) {
    KeyDecoder decoder;
    decoder.feed("\x1b]11;rgb:ff", 0);
    EXPECT_EQ(drain(decoder, 10), "");
    decoder.feed("ff/0000/00", 10);
    EXPECT_EQ(drain(decoder, 20), "");
    decoder.feed("00\x1b", 20);
    EXPECT_EQ(drain(decoder, 30), "");
    decoder.feed("\\q", 30);
    EXPECT_EQ(drain(decoder, 30), "unreported | 71");
}

// A long string is taken as it comes: nothing of it waits in the decoder.
TEST(KeyDecoderReplies, LongStringIsNotKept) {
    KeyDecoder decoder;
    decoder.feed("\x1bPq", 0);
    for (int i = 0; i < 1000; ++i)
        decoder.feed(std::string(1000, '#'), static_cast<std::uint64_t>(i));
    EXPECT_EQ(drain(decoder, 1000), "");
    decoder.feed("\x1b\\", 1000);
    EXPECT_EQ(drain(decoder, 1000), "unreported");
}

TEST(KeyDecoderReplies, EndlessParametersAreCutOff) {
    KeyDecoder decoder;
    decoder.feed("\x1b[", 0);
    for (int i = 0; i < 100; ++i)
        decoder.feed("1;2;3;4;5;", 0);
    decoder.feed("A", 0);
    std::string keys = drain(decoder, 0);
    EXPECT_TRUE(keys.starts_with("unreported | ")) << keys;
    EXPECT_TRUE(keys.ends_with(" | 41")) << keys;
}

// Where an overlong sequence is cut off does not depend on how its bytes were read.
TEST(KeyDecoderReplies, OverlongSequenceIsCutOffAtTheSameByteInAnyReads) {
    for (const std::string introducer : {"\x1b[", "\x1b\x1b[", "\x1bO"}) {
        const std::string bytes = introducer + std::string(300, '9') + "~\x1b[A";
        KeyDecoder whole;
        whole.feed(bytes, 0);
        KeyDecoder byteByByte;
        std::string pieces;
        for (char byte : bytes) {
            byteByByte.feed(std::string(1, byte), 0);
            const std::string piece = drain(byteByByte, 0);
            if (!piece.empty()) pieces += (pieces.empty() ? "" : " | ") + piece;
        }
        const std::string keys = drain(whole, 0);
        EXPECT_EQ(pieces, keys) << ::testing::PrintToString(introducer);
        EXPECT_TRUE(keys.starts_with("unreported | 39 | ")) << keys;
        EXPECT_TRUE(keys.ends_with(" | 39 | 7E | 00 48")) << keys;
    }
}

TEST(KeyDecoderReplies, StringThatStopsComingEndsAtItsTime) {
    KeyDecoder decoder;
    decoder.feed("\x1b]52;c;abc", 0);
    EXPECT_EQ(drain(decoder, KeyDecoder::kEscapeTimeoutMs - 1), "");
    EXPECT_EQ(decoder.deadline(), KeyDecoder::kEscapeTimeoutMs);
    EXPECT_EQ(drain(decoder, KeyDecoder::kEscapeTimeoutMs), "unreported");
    decoder.feed("d", 100);
    EXPECT_EQ(drain(decoder, 100), "64");
}

// Every sequence of every family, with its modifier and Alt forms: whole, it is decided at once
// (rxvt's Shift forms, which end in an intermediate byte, once their time has run out); split at
// any byte and fed in two reads well within the time, it gives the same key.
TEST(KeyDecoderSequences, EverySplitDecodesLikeTheWhole) {
    for (const KeySequence& sequence : KeySequenceTable::standard().sequences()) {
        const std::string bytes(sequence.text());
        const std::string expected = keysText({sequence.press()});
        const bool waits = bytes.back() == '$';
        const std::string atOnce = waits ? "" : expected;
        KeyDecoder whole;
        whole.feed(bytes, 0);
        EXPECT_EQ(drain(whole, 0), atOnce) << ::testing::PrintToString(bytes);
        EXPECT_EQ(drain(whole, KeyDecoder::kEscapeTimeoutMs), expected.substr(atOnce.size()))
            << ::testing::PrintToString(bytes);
        EXPECT_EQ(whole.deadline(), std::nullopt) << ::testing::PrintToString(bytes);
        for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
            KeyDecoder split;
            split.feed(bytes.substr(0, cut), 100);
            EXPECT_EQ(drain(split, 120), "") << ::testing::PrintToString(bytes) << " cut " << cut;
            split.feed(bytes.substr(cut), 140);
            EXPECT_EQ(drain(split, 140), atOnce)
                << ::testing::PrintToString(bytes) << " cut " << cut;
            EXPECT_EQ(drain(split, 190), expected.substr(atOnce.size()))
                << ::testing::PrintToString(bytes) << " cut " << cut;
        }
    }
}

// The shortest match wins, which is only right while no sequence begins another; the search in
// place needs the table in byte order with each sequence once.
TEST(KeyDecoderSequences, SortedDistinctAndNoSequenceBeginsAnother) {
    const auto sequences = KeySequenceTable::standard().sequences();
    ASSERT_GT(sequences.size(), 1000u);
    for (std::size_t i = 1; i < sequences.size(); ++i) {
        const std::string_view before = sequences[i - 1].text(), after = sequences[i].text();
        EXPECT_LT(before, after) << ::testing::PrintToString(std::string(after));
        EXPECT_FALSE(after.starts_with(before))
            << ::testing::PrintToString(std::string(before)) << " begins "
            << ::testing::PrintToString(std::string(after));
    }
}

// The table holds the modifier placeholder expanded up to its highest parameter and the Alt form
// of every sequence; a shared sequence (the VT220 and Linux console Home) is there once.
TEST(KeyDecoderSequences, ExpandedFormsAndAltForms) {
    const KeySequenceTable& table = KeySequenceTable::standard();
    const auto known = [&](std::string_view bytes) {
        KeySequenceTable::Match match = table.match(bytes);
        return match.kind == KeySequenceTable::Match::Kind::Known && match.length == bytes.size()
                   ? keysText({match.key})
                   : std::string("none");
    };
    EXPECT_EQ(known("\x1b[1~"), "00 47");
    EXPECT_EQ(known("\x1b[1;16A"), "unreported");  // Ctrl+Alt+Meta+Shift+Up
    EXPECT_EQ(known("\x1b[24;16~"), "00 8C");      // Alt outranks the rest on F12
    EXPECT_EQ(known("\x1b\x1b[24;16~"), "00 8C");
    EXPECT_EQ(known("\x1b\x1bOP"), "00 68");  // Alt+F1 by prefix
    EXPECT_EQ(known("\x1b[1;17A"), "none");   // past the highest modifier parameter
    EXPECT_EQ(table.match("\x1b[2").kind, KeySequenceTable::Match::Kind::Prefix);
    EXPECT_EQ(table.match("\x1b[9").kind, KeySequenceTable::Match::Kind::None);
    EXPECT_EQ(table.match("\x1b").kind, KeySequenceTable::Match::Kind::Prefix);
    // Bytes that go on past a sequence begin with it, however long they are.
    EXPECT_EQ(table.match("\x1b[A\x1b[B").length, 3u);
    EXPECT_EQ(table.match("\x1b[24;16~" + std::string(20, 'x')).length, 8u);
    EXPECT_EQ(table.match("\x1b[24;16" + std::string(20, '1')).kind,
              KeySequenceTable::Match::Kind::None);
}

}  // namespace
}  // namespace mentry::keyboard
