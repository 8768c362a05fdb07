/*
 * Checks message lookup from both sides: codes that must give a fixed text, and codes that must
 * fall back to the unprintable one. An ordinary number reaches its text through errorMessage, or
 * through messageText once ordinaryMessageKey has turned it into a key. Internal codes go into
 * both functions unchanged. The tests share only constants, so their order does not matter.
 */
#include "runtime/Messages.h"

#include <gtest/gtest.h>

namespace mentry {
namespace {

struct Text {
    std::uint16_t code;
    const char* text;
};

constexpr std::string_view kUnprintable = "Unprintable error";

TEST(Messages, EveryOrdinaryNumberHasItsText) {
    const Text table[] = {
        {5, "Illegal function call"},   {6, "Overflow"},
        {7, "Out of memory"},           {11, "Division by zero"},
        {13, "Type mismatch"},          {14, "Out of string space"},
        {25, "Device fault"},           {52, "Bad file name or number"},
        {54, "Bad file mode"},          {55, "File already open"},
        {57, "Device I/O error"},       {61, "Disk full"},
        {62, "Input past end of file"}, {64, "Bad file name"},
        {68, "Device unavailable"},     {70, "Permission denied"},
        {71, "Disk not ready"},         {72, "Disk-media error"},
        {75, "Path/File access error"}, {76, "Path not found"},
        {255, "Unprintable error"},
    };
    for (const Text& t : table) {
        EXPECT_EQ(runtime::errorMessage(t.code), t.text) << t.code;
        // The second route must agree with the first: the number is turned into a key before the
        // lookup.
        EXPECT_EQ(runtime::messageText(runtime::ordinaryMessageKey(t.code)), t.text) << t.code;
    }
}

TEST(Messages, NumbersWithoutAnEntryAreUnprintable) {
    // Mostly gaps and edges of the table above: 53 lies between 52 and 54, 77 follows 76, and 254
    // comes just before 255.
    for (runtime::ErrorCode number :
         std::to_array<runtime::ErrorCode>({0, 1, 2, 4, 8, 53, 63, 66, 69, 77, 100, 254})) {
        EXPECT_EQ(runtime::errorMessage(number), kUnprintable) << number;
    }
}

TEST(Messages, InternalKeysAreTheirOwnKeys) {
    // Blanks at the ends belong to the texts, because the report joins such pieces: " in ", "line
    // ", "No line number in ", "module ". Trimming one would run words together.
    const Text table[] = {
        {0x8000, "Redo from start"},
        {0x8007, "Hit any key to return to system"},
        {0x8008, " in "},
        {0x8009, " of "},
        {0x800A, "line "},
        {0x800B, "module "},
        {0x800C, " at address "},
        {0x800D, "*Break*"},
        {0x9000, "String space corrupt"},
        {0x9007, "Out of stack space"},
        {0x9400, "No line number in "},
        {0x9800, "Requires DOS 2.10 or later"},
        {0x9801, "Error during run-time initialization"},
        {0x9802, "Out of memory"},
    };
    for (const Text& t : table) {
        EXPECT_EQ(runtime::messageText(t.code), t.text) << std::hex << t.code;
        EXPECT_EQ(runtime::errorMessage(t.code), t.text) << std::hex << t.code;
    }
}

TEST(Messages, KeysBesideTheTableAreUnprintable) {
    // Neighbours of real entries, and an internal code whose low byte names an ordinary error.
    for (std::uint16_t key :
         std::to_array<std::uint16_t>({0x0000, 0x0FFF, 0x1000, 0x1100, 0x7FFF, 0x8001, 0x800E,
                                       0x9001, 0x9401, 0x9803, 0xFFFF, 0x803D})) {
        // 0x803D has 0x3D, or 61, as its low byte, yet must not give "Disk full": the whole key
        // counts.
        EXPECT_EQ(runtime::messageText(key), kUnprintable) << std::hex << key;
    }
}

}  // namespace
}  // namespace mentry
