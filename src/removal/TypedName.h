#pragma once
// The NAME of --remove in code page 437, read as typed text is: each character of the locale's
// character set (UTF-8, or another one through iconv) becomes its code page 437 byte, so that
// `--remove Örkki` names the bytes 99 72 6B 6B 69 that the dialogue stored. Bytes that form no
// character are taken as the code page 437 bytes they are.
#include <optional>
#include <string>
#include <string_view>

#include "charset/TypedCharset.h"

namespace mentry::removal {

struct TypedName {
    std::string cp437;
    // The first character that code page 437 lacks, in the locale's bytes; no line can hold it.
    std::optional<std::string> missing;
};

TypedName typedNameInCp437(std::string_view typed, const std::string& codeset);
// The same with the locale's character set at hand: nothing for UTF-8 (see TypedCharset).
TypedName typedNameInCp437(std::string_view typed, const charset::TypedCharset* charset);

}  // namespace mentry::removal
