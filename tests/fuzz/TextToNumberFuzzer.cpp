// Any bytes as an answer line: the scan and every numeric field kind against the plain
// reference reading and the MPFR model of the decimal conversion.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>
#include <variant>

#include "fuzz/FuzzCheck.h"
#include "fuzz/NumberReference.h"
#include "numtext/TextToNumber.h"

namespace mentry::fuzz {
namespace {

// Text is left out, since the reference has no value for it, only an error.
constexpr numtext::FieldKind kNumberKinds[] = {
    numtext::FieldKind::ShortInteger, numtext::FieldKind::Single, numtext::FieldKind::Double,
    numtext::FieldKind::LongInteger};

// Counts the same three blanks that referenceScan passes first; a carriage return ends the run.
std::size_t leadingBlanks(std::string_view line) {
    std::size_t count = 0;
    while (count < line.size() &&
           (line[count] == ' ' || line[count] == '\t' || line[count] == '\n')) {
        ++count;
    }
    return count;
}

// Floating values are compared by their bytes, because == would take -0.0 and 0.0 for equal and
// would never match a NaN with itself.
template <class Number>
bool sameBits(Number got, Number want) {
    if constexpr (std::is_floating_point_v<Number>) {
        return std::memcmp(&got, &want, sizeof got) == 0;
    } else {
        return got == want;
    }
}

// The alternatives must agree first: a short 5 and a long 5 differ here, and std::get would throw
// on a mismatch.
bool sameValue(const numtext::NumberValue& got, const numtext::NumberValue& want) {
    if (got.index() != want.index()) return false;
    return std::visit([&](auto value) { return sameBits(value, std::get<decltype(value)>(want)); },
                      got);
}

// Whether reading fails must agree before anything else, and a failed result ends the check, as it
// has no scan to compare. The value is skipped on overflow and the integer for a real, because the
// reference keeps only a filler 0 there when a decimal does not fit.
void checkScan(std::string_view line, const ReferenceScan& reference) {
    const numtext::NumberResult<numtext::NumberScan> result = numtext::scanNumber(line, 0);
    FUZZ_CHECK(result.ok() == !reference.error);
    if (!result.ok()) {
        FUZZ_CHECK(result.error() == *reference.error);
        return;
    }
    const numtext::NumberScan* scan = &result.value();
    FUZZ_CHECK(scan->end <= line.size());
    FUZZ_CHECK(scan->end <= leadingBlanks(line) + 255);
    FUZZ_CHECK(scan->end == reference.end);
    FUZZ_CHECK(scan->overflow == reference.overflow);
    if (!scan->overflow) FUZZ_CHECK(sameBits(scan->value, reference.value));
    FUZZ_CHECK(scan->isReal == reference.isReal);
    FUZZ_CHECK(scan->isShortInteger == reference.isShortInteger);
    if (!scan->isReal) FUZZ_CHECK(scan->integer == reference.integer);
}

// Runs the whole conversion again for one kind, so its end and error are held to the same
// reference as the bare scan.
void checkKind(std::string_view line, const ReferenceScan& reference, numtext::FieldKind kind) {
    const numtext::NumberResult<numtext::NumberRead> result = numtext::textToNumber(line, 0, kind);
    const ReferenceResult expected = referenceConvert(reference, kind);
    FUZZ_CHECK(result.ok() == !expected.error);
    if (!result.ok()) {
        FUZZ_CHECK(result.error() == *expected.error);
        return;
    }
    const numtext::NumberRead* read = &result.value();
    FUZZ_CHECK(read->end == reference.end);
    FUZZ_CHECK(sameValue(read->value, expected.value));
    if (const float* single = std::get_if<float>(&read->value)) {
        FUZZ_CHECK(std::isfinite(*single));
        // Zero must come out without a sign, so "-0" has to give plain 0; other negative values
        // pass.
        FUZZ_CHECK(!std::signbit(*single) || *single != 0.0f);
    }
    if (const double* value = std::get_if<double>(&read->value)) {
        FUZZ_CHECK(std::isfinite(*value));
        FUZZ_CHECK(!std::signbit(*value) || *value != 0.0);
    }
}

}  // namespace
}  // namespace mentry::fuzz

// The reference is read once and shared by all the checks. Empty input is a case too: it has no
// digits, so it scans as a real that ends at 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mentry::fuzz;
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const ReferenceScan reference = referenceScan(line);
    checkScan(line, reference);
    for (mentry::numtext::FieldKind kind : kNumberKinds)
        checkKind(line, reference, kind);
    return 0;
}
