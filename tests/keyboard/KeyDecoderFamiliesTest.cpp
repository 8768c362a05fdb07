// What the common terminals send for their keys, and the PC key strings that must come out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keyboard/KeyDecoder.h"
#include "keyboard/KeyPressText.h"

namespace mentry::keyboard {
namespace {

using testing::keysText;

struct SequenceCase {
    std::string bytes;
    std::string keys;  // as keysText prints them
};

// The bytes as one read, and what they give once their time has run out (rxvt's Shift keys wait
// for it).
std::string decodeWhole(const std::string& bytes) {
    // A new decoder for each sequence, so bytes left undecided by one row cannot change the next.
    KeyDecoder decoder;
    decoder.feed(bytes, 0);
    std::vector<keys::KeyPress> keys;
    // The clock is already at the timeout on the first call, and flush is not used. Bytes that
    // were still waiting then would show up as a missing key in the comparison.
    while (auto key = decoder.next(KeyDecoder::kEscapeTimeoutMs))
        keys.push_back(*key);
    return keysText(keys);
}

void expectDecoded(const std::vector<SequenceCase>& cases) {
    for (const SequenceCase& c : cases) {
        // EXPECT lets the remaining rows run after a mismatch, and PrintToString makes the Esc and
        // other control bytes readable in the message.
        EXPECT_EQ(decodeWhole(c.bytes), c.keys) << "bytes " << ::testing::PrintToString(c.bytes);
    }
}

// Cursor keys come with [ or with O after the Esc, depending on the terminal's mode, and both
// forms must give the same key. The expected text is the zero byte and the scan code in hex. F1 to
// F10 run from 3B to 44, but F11 and F12 are 85 and 86. The numbers before ~ have gaps, 16 and 22
// among them, so the code cannot be found by one subtraction.
TEST(KeyDecoderXterm, CursorEditingAndFunctionKeys) {
    expectDecoded({
        {"\x1b[A", "00 48"},      {"\x1b[B", "00 50"},   {"\x1b[C", "00 4D"},
        {"\x1b[D", "00 4B"},      {"\x1b[H", "00 47"},   {"\x1b[F", "00 4F"},
        {"\x1bOA", "00 48"},      {"\x1bOB", "00 50"},   {"\x1bOC", "00 4D"},
        {"\x1bOD", "00 4B"},      {"\x1bOH", "00 47"},   {"\x1bOF", "00 4F"},
        {"\x1b[2~", "00 52"},     {"\x1b[3~", "00 53"},  {"\x1b[5~", "00 49"},
        {"\x1b[6~", "00 51"},     {"\x1bOP", "00 3B"},   {"\x1bOQ", "00 3C"},
        {"\x1bOR", "00 3D"},      {"\x1bOS", "00 3E"},   {"\x1b[15~", "00 3F"},
        {"\x1b[17~", "00 40"},    {"\x1b[18~", "00 41"}, {"\x1b[19~", "00 42"},
        {"\x1b[20~", "00 43"},    {"\x1b[21~", "00 44"}, {"\x1b[23~", "00 85"},
        {"\x1b[24~", "00 86"},    {"\x1b[Z", "00 0F"},   {"\x1b[E", "unreported"},
        {"\x1bOE", "unreported"},
    });
}

// The modifier parameter is 1 plus Shift 1, Alt 2, Ctrl 4 and Meta 8. So 6 is Shift with Ctrl, and
// F2 gives Ctrl's 5F; 7 is Alt with Ctrl, and F3 gives Alt's 6A; 9 is Meta alone, and F1 gives 68.
// On the cursor block Shift changes nothing, while Alt, or Ctrl on a key without a code for it,
// must give an unreported key and not the plain one.
TEST(KeyDecoderXterm, ModifierParameter) {
    expectDecoded({
        // Function keys: Shift, Ctrl, Alt; Alt outranks Ctrl, Ctrl outranks Shift; Meta is Alt.
        {"\x1b[1;2P", "00 54"},
        {"\x1b[1;5P", "00 5E"},
        {"\x1b[1;3P", "00 68"},
        {"\x1b[1;2S", "00 57"},
        {"\x1b[15;2~", "00 58"},
        {"\x1b[15;5~", "00 62"},
        {"\x1b[21;2~", "00 5D"},
        {"\x1b[21;5~", "00 67"},
        {"\x1b[21;3~", "00 71"},
        {"\x1b[23;2~", "00 87"},
        {"\x1b[24;2~", "00 88"},
        {"\x1b[23;5~", "00 89"},
        {"\x1b[24;5~", "00 8A"},
        {"\x1b[23;3~", "00 8B"},
        {"\x1b[24;3~", "00 8C"},
        {"\x1b[1;6Q", "00 5F"},
        {"\x1b[1;7R", "00 6A"},
        {"\x1b[1;4P", "00 68"},
        {"\x1b[1;9P", "00 68"},
        {"\x1bO2P", "00 54"},
        {"\x1bO5S", "00 61"},
        // The cursor block: Ctrl gives its own codes where the keyboard has them.
        {"\x1b[1;5D", "00 73"},
        {"\x1b[1;5C", "00 74"},
        {"\x1b[1;5H", "00 77"},
        {"\x1b[1;5F", "00 75"},
        {"\x1b[5;5~", "00 84"},
        {"\x1b[6;5~", "00 76"},
        {"\x1b[1;6D", "00 73"},
        {"\x1b[1;2A", "00 48"},
        {"\x1b[2;2~", "00 52"},
        {"\x1b[1;5A", "unreported"},
        {"\x1b[1;5B", "unreported"},
        {"\x1b[2;5~", "unreported"},
        {"\x1b[3;5~", "unreported"},
        {"\x1b[1;3D", "unreported"},
        {"\x1b[1;7C", "unreported"},
        {"\x1b[5;3~", "unreported"},
    });
}

// These keys give one character byte with no zero in front. Each final letter is that byte plus 40
// hex: p is 70 and gives 30, the digit 0, and M is 4D and gives 0D, Enter.
TEST(KeyDecoderXterm, ApplicationKeypad) {
    expectDecoded({
        {"\x1bOp", "30"},
        {"\x1bOy", "39"},
        {"\x1bOM", "0D"},
        {"\x1bOk", "2B"},
        {"\x1bOm", "2D"},
        {"\x1bOj", "2A"},
        {"\x1bOo", "2F"},
        {"\x1bOn", "2E"},
    });
}

// Home and End are numbered 1 and 4 here, and F1 to F4 are 11 to 14. The first parameter names the
// key, so "1;5~" is Ctrl with Home, whereas in xterm's "1;5P" the letter names it and the 1 is
// only a placeholder.
TEST(KeyDecoderVt220, EditingKeypadAndFunctionKeys) {
    expectDecoded({
        {"\x1b[1~", "00 47"},
        {"\x1b[4~", "00 4F"},
        {"\x1b[2~", "00 52"},
        {"\x1b[3~", "00 53"},
        {"\x1b[5~", "00 49"},
        {"\x1b[6~", "00 51"},
        {"\x1b[11~", "00 3B"},
        {"\x1b[12~", "00 3C"},
        {"\x1b[13~", "00 3D"},
        {"\x1b[14~", "00 3E"},
        {"\x1b[1;5~", "00 77"},
        {"\x1b[4;5~", "00 75"},
        {"\x1b[11;2~", "00 54"},
        {"\x1b[14;3~", "00 6B"},
    });
}

// The last byte carries the modifier: ~ for none, $ for Shift, ^ for Ctrl, @ for both, where Ctrl
// wins. In the ECMA-48 form $ is an intermediate byte that more could follow, which is why those
// keys need the timeout. Lower-case cursor letters mean Shift after [ and Ctrl after O. Shifted
// function keys also have numbers of their own: 25~ is Shift with F3, and 28^ adds Ctrl to Shift
// with F5 and so gives Ctrl's 62.
TEST(KeyDecoderRxvt, ModifiersInTheLastByte) {
    expectDecoded({
        {"\x1b[7~", "00 47"},      {"\x1b[8~", "00 4F"},     {"\x1b[a", "00 48"},
        {"\x1b[b", "00 50"},       {"\x1b[c", "00 4D"},      {"\x1b[d", "00 4B"},
        {"\x1bOa", "unreported"},  {"\x1bOb", "unreported"}, {"\x1bOc", "00 74"},
        {"\x1bOd", "00 73"},       {"\x1b[2$", "00 52"},     {"\x1b[3$", "00 53"},
        {"\x1b[7$", "00 47"},      {"\x1b[6$", "00 51"},     {"\x1b[2^", "unreported"},
        {"\x1b[3^", "unreported"}, {"\x1b[5^", "00 84"},     {"\x1b[6^", "00 76"},
        {"\x1b[7^", "00 77"},      {"\x1b[8^", "00 75"},     {"\x1b[7@", "00 77"},
        {"\x1b[2@", "unreported"}, {"\x1b[25~", "00 56"},    {"\x1b[26~", "00 57"},
        {"\x1b[28~", "00 58"},     {"\x1b[34~", "00 5D"},    {"\x1b[23$", "00 87"},
        {"\x1b[24$", "00 88"},     {"\x1b[11^", "00 5E"},    {"\x1b[21^", "00 67"},
        {"\x1b[23^", "00 89"},     {"\x1b[24^", "00 8A"},    {"\x1b[28^", "00 62"},
        {"\x1b[24@", "00 8A"},
    });
}

// The extra Esc must join the sequence behind it and not come out as a key of its own. Alt
// outranks a Ctrl in the last byte, so 24^ gives 8C and not 8A.
TEST(KeyDecoderRxvt, AltAsAnEscInFront) {
    expectDecoded({
        {"\x1b\x1b[11~", "00 68"},
        {"\x1b\x1b[24~", "00 8C"},
        {"\x1b\x1b[24^", "00 8C"},
        {"\x1b\x1bOP", "00 68"},
        {"\x1b\x1b[A", "unreported"},
        {"\x1b\x1b[7~", "unreported"},
        {"\x1b\x1b[Z", "unreported"},
        // Alt with a sequence nobody knows is still one unreported key.
        {"\x1b\x1b[99~", "unreported"},
    });
}

// The second [ does not end the sequence: one more letter belongs to it. Taking it as the end
// would leave a typed A behind, and dropping it would turn F1 into the Up key.
TEST(KeyDecoderLinuxConsole, FunctionKeysAndKeypad) {
    expectDecoded({
        {"\x1b[[A", "00 3B"},
        {"\x1b[[B", "00 3C"},
        {"\x1b[[C", "00 3D"},
        {"\x1b[[D", "00 3E"},
        {"\x1b[[E", "00 3F"},
        {"\x1b[17~", "00 40"},
        {"\x1b[21~", "00 44"},
        {"\x1b[23~", "00 85"},
        {"\x1b[24~", "00 86"},
        {"\x1b[1~", "00 47"},
        {"\x1b[4~", "00 4F"},
        {"\x1b[G", "unreported"},
        {"\x1b[31~", "00 5A"},
    });
}

// Each unknown sequence gives exactly one unreported key, and none of its bytes may leak out as
// typed text. The keys after it show where it ended: the a behind 99~ is still read, and so is the
// b behind a hundred digits, so length alone must not break a sequence up.
TEST(KeyDecoderUnknown, SequencesAreSwallowedWhole) {
    expectDecoded({
        {"\x1b[99~", "unreported"},
        {"\x1b[99~a", "unreported | 61"},
        {"\x1b[1;5X", "unreported"},
        {"\x1b[200~x", "unreported | 78"},
        {"\x1b[?1;2c", "unreported"},
        {"\x1b[9$", "unreported"},
        {"\x1b[[Z", "unreported"},
        {"\x1bOZ", "unreported"},
        {"\x1bO7z", "unreported"},
        {"\x1b[" + std::string(100, '1') + "~b", "unreported | 62"},
        // A sequence broken off by a control byte ends there; the byte is a key of its own.
        {"\x1b[1\r", "unreported | 0D"},
        {"\x1b[1;\x1b[A", "unreported | 00 48"},
    });
}

// Keys come out in the order of their bytes, and each must end exactly where the next begins. In
// the last row Alt with X is complete before the second Esc, which starts the Left key.
TEST(KeyDecoderKeys, SeveralInOneRead) {
    expectDecoded({
        {"ab\x1b[A\x1bOP\r", "61 | 62 | 00 48 | 00 3B | 0D"},
        {"\x1b[A\x1b[B\x1b[C", "00 48 | 00 50 | 00 4D"},
        {"\x1bx\x1b[D", "00 2D | 00 4B"},
    });
}

}  // namespace
}  // namespace mentry::keyboard
