#pragma once
// A second, plain reading of the number syntax of typed answers, written straight from the rules
// and kept apart from the scanner under test: it finds the pieces of the text and where the
// number ends; the MPFR model gives the decimal value.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "numtext/MpfrDecimalModel.h"
#include "numtext/TextToNumber.h"

namespace mentry::fuzz {

struct ReferenceScan {
    std::optional<numtext::NumberError> error;  // what reading the text alone raises
    bool based = false;
    numtext::DecimalParts decimal;  // for a decimal text
    numtext::ModelConversion model;
    double value = 0.0;  // the based form's value, or the model's for a decimal text
    std::int32_t integer = 0;
    bool isReal = false;
    bool isShortInteger = false;
    bool overflow = false;
    std::size_t end = 0;
};

ReferenceScan referenceScan(std::string_view line);

struct ReferenceResult {
    std::optional<numtext::NumberError> error;
    numtext::NumberValue value;
};

// The field kind applied to the reference scan.
ReferenceResult referenceConvert(const ReferenceScan& scan, numtext::FieldKind kind);

}  // namespace mentry::fuzz
