// The pieces of the data-file line that need no program run.
#include <gtest/gtest.h>

#include "monster/MonsterEntry.h"
#include "runtime/RaiseError.h"

namespace mentry {
namespace {

// The blank that stands for a plus goes, while a minus stays. Seven significant digits remain:
// 1234567.5 becomes 1234568, but 12345678 needs eight places and turns to exponent form.
TEST(NumberField, DropsTheSignBlankOnly) {
    struct Case {
        float value;
        const char* field;
    } cases[] = {{5.0f, "5"},
                 {-3.0f, "-3"},
                 {0.5f, ".5"},
                 {10.5f, "10.5"},
                 {12345678.0f, "1.234568E+07"},
                 {0.0f, "0"},
                 {-0.75f, "-.75"},
                 {1234567.5f, "1234568"},
                 {1e-7f, ".0000001"},
                 {0.25f, ".25"}};
    for (const Case& c : cases)
        EXPECT_EQ(datafile::numberField(c.value), c.field) << c.value;
}

// Both sides of the limit are tried: 16384 + 16383 gives 32767 bytes and passes, and 16384 + 16384
// gives 32768, one byte too many.
TEST(Concatenate, JoinsUpTo32767BytesAndRaisesIllegalFunctionCallBeyond) {
    const std::string half(16384, 'x');
    EXPECT_EQ(datafile::concatenate(half, std::string(16383, 'y')).size(), 32767u);
    try {
        datafile::concatenate(half, half);
        FAIL() << "no error raised";
    } catch (const runtime::RaisedError& error) {
        EXPECT_EQ(error.code, runtime::errc::IllegalFunctionCall);
    }
}

}  // namespace
}  // namespace mentry
