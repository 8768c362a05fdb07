#pragma once
// The character set that answers from a file or a pipe are read in: the locale's, as typed
// answers are. Each character becomes its code page 437 byte; bytes that are no text in that
// character set stay the code page 437 bytes they are, so answer files written in code page 437
// read as before. The C and POSIX locales read every byte as it is.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "charset/TypedCharset.h"

namespace mentry::charset {

// What the first bytes of some input are.
struct AnswerStep {
    enum class Kind {
        Byte,         // the first byte as it is (ASCII, or no text in the character set)
        Character,    // a character of the character set; `byte` is its code page 437 byte
        NoCp437Form,  // a character that code page 437 lacks
        Incomplete,   // the bytes end where a character may still go on
    };
    Kind kind;
    std::size_t length = 1;
    std::uint8_t byte = 0;
};

class AnswerCharset {
  public:
    // The character set named by a locale's codeset: UTF-8, plain ASCII (the C locale: bytes as
    // they are), or another one through iconv; one that iconv does not know reads bytes as they
    // are.
    static AnswerCharset forCodeset(const std::string& codeset);
    // Bytes as they are.
    AnswerCharset() = default;

    // The first character of `bytes`, which are not empty. `moreMayFollow`: the input goes on
    // behind them, so a character cut short at their end is Incomplete rather than its bytes.
    AnswerStep read(std::string_view bytes, bool moreMayFollow) const;
    // The whole of an input in code page 437, characters without a code page 437 form left out.
    std::string toCp437(std::string_view bytes) const;

  private:
    enum class Mode { Bytes, Utf8, Converted };

    Mode mode_ = Mode::Bytes;
    std::shared_ptr<const TypedCharset> converter_;
};

}  // namespace mentry::charset
