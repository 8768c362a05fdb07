/*
 * Checks the edit buffer on its own, with no screen or keys. A helper builds a line and sets its
 * point; the tests then edit it or look for word starts, and compare the text, the point and the
 * change reported for redrawing.
 */
#include <gtest/gtest.h>

#include <string>

#include "lineeditor/EditBuffer.h"

namespace mentry::lineeditor {
namespace {

EditBuffer lineWith(const std::string& text, std::size_t point) {
    EditBuffer line;
    line.placeGroup(text);
    line.moveTo(point);
    return line;
}

TEST(EditBuffer, OverwritePastTheEndGrowsByTheExcess) {
    EditBuffer line = lineWith("abc", 1);
    // From point 1, x and y overwrite b and c, then z and 1 are appended: the length grows from 3
    // to 5.
    const Placement placed = line.placeGroup("xyz1");
    EXPECT_EQ(line.text(), "axyz1");
    EXPECT_EQ(line.point(), 5u);
    ASSERT_TRUE(placed.change);
    EXPECT_EQ(placed.change->firstChanged, 1u);
    EXPECT_EQ(placed.change->oldLength, 3u);
}

TEST(EditBuffer, ARefusedGroupIsDroppedWhole) {
    EditBuffer line = lineWith(std::string(250, 'a'), 250);
    // 250 + 6 is 256, one byte more than a line holds, so not even the five that would fit are
    // placed.
    for (char c : std::string("bcdefg"))
        line.addPending(static_cast<std::uint8_t>(c));
    EXPECT_TRUE(line.placePending().refused);
    EXPECT_EQ(line.text().size(), 250u);
    EXPECT_TRUE(line.pending().empty());
    EXPECT_EQ(line.point(), 250u);
}

TEST(EditBuffer, ErasingReportsWhereTheTextChangedAndHowLongItWas) {
    EditBuffer line = lineWith("abcdef", 2);
    const auto erased = line.eraseToEnd();
    ASSERT_TRUE(erased);
    EXPECT_EQ(erased->firstChanged, 2u);
    EXPECT_EQ(erased->oldLength, 6u);
    EXPECT_FALSE(line.eraseToEnd());  // nothing left to erase: nothing to redraw
    EXPECT_FALSE(EditBuffer{}.deleteBefore());
}

TEST(EditBuffer, WordsAreAsciiLettersAndDigitsOnly) {
    EXPECT_TRUE(isWordByte('z'));
    EXPECT_TRUE(isWordByte('0'));
    for (std::uint8_t separator : std::to_array<std::uint8_t>({' ', '_', '-', 0x84, 0x94, 0x8e})) {
        EXPECT_FALSE(isWordByte(separator)) << int(separator);
    }
    EditBuffer line = lineWith("ab, cd", 3);  // between the comma and the blank
    // Going back from 3 passes the comma and then all of "ab"; going forward passes the blank and
    // stops at the c.
    EXPECT_EQ(line.previousWordStart(), 0u);
    EXPECT_EQ(line.nextWordStart(), 4u);
    line.moveTo(5);  // inside "cd"
    EXPECT_EQ(line.previousWordStart(), 4u);
    EXPECT_EQ(line.nextWordStart(), 6u);
}

}  // namespace
}  // namespace mentry::lineeditor
