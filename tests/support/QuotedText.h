#pragma once
// Typed text as test names and messages show it: in double quotes, every byte below a blank or
// above the ASCII range as \xHH. The closing quote keeps a name from ending in a backslash,
// which the test discovery takes for an escaped list separator and so merges that case's name
// with the next one's: the second case would then never run.
#include <ostream>
#include <string_view>

namespace mentry::test {

struct QuotedText {
    std::string_view text;
    friend std::ostream& operator<<(std::ostream& out, QuotedText quoted) {
        constexpr const char* kDigits = "0123456789ABCDEF";
        out << '"';
        for (const char c : quoted.text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte > 0x7E) {
                out << "\\x" << kDigits[byte >> 4] << kDigits[byte & 0x0F];
            } else {
                out << c;
            }
        }
        return out << '"';
    }
};

}  // namespace mentry::test
