#pragma once
// The character set typed characters arrive in when the locale's is not UTF-8 (Latin-1, Latin-9,
// KOI8-R, EUC-JP, ...): each character read through iconv, to be turned into its code page 437
// byte. Characters are told apart without any shift state, so a stateful encoding (ISO-2022) is
// not taken and UTF-8 is read instead.
#include <iconv.h>

#include <memory>
#include <string>
#include <string_view>

#include "charset/Cp437.h"

namespace mentry::charset {

class TypedCharset {
  public:
    // Nothing when `codeset` is UTF-8 or plain ASCII (bytes above 0x7F are then read as UTF-8, as
    // terminals whose locale is unset send them), or when iconv does not know it.
    static std::unique_ptr<TypedCharset> forCodeset(const std::string& codeset);
    ~TypedCharset();
    TypedCharset(const TypedCharset&) = delete;
    TypedCharset& operator=(const TypedCharset&) = delete;

    // The first character of `bytes`, which start with a byte above 0x7F: Valid with its Unicode
    // character, Invalid for a byte that starts none, Incomplete while it may still go on.
    Utf8Prefix decode(std::string_view bytes) const;

  private:
    explicit TypedCharset(iconv_t converter) : converter_(converter) {}

    iconv_t converter_;
};

}  // namespace mentry::charset
