#include "exchange/JsonLines.h"

#include <algorithm>

#include "keyboard/KeyNames.h"

namespace mentry::exchange {
namespace {

// The decimal digits alone, as std::isdigit has them in every locale, without its call.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The digits from `at` on.
std::string_view digitsFrom(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return text.substr(start, at - start);
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    std::size_t from = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        const bool quoted = c == '"' || c == '\\';
        if (!quoted && byte >= 0x20 && byte != 0x7F) continue;
        // The run of bytes before it as it is, in one piece.
        out += text.substr(from, at - from);
        from = at + 1;
        if (quoted) {
            out += '\\';
            out += c;
        } else {
            out += "\\u00";
            out += keyboard::hexByte(byte).substr(2);
        }
    }
    out += text.substr(from);
    out += '"';
}

void appendJsonNumber(std::string& out, std::string_view number) {
    // The usual number, a whole one without a leading zero, is its own JSON number.
    const bool digits = !number.empty() && std::all_of(number.begin(), number.end(), isDigit);
    if (digits && (number.front() != '0' || number.size() == 1)) {
        out += number;
        return;
    }
    std::size_t at = 0;
    if (at < number.size() && (number[at] == '+' || number[at] == '-')) {
        if (number[at] == '-') out += '-';
        ++at;
    }
    std::string_view whole = digitsFrom(number, at);
    while (whole.size() > 1 && whole.front() == '0')
        whole.remove_prefix(1);
    out += whole.empty() ? std::string_view("0") : whole;
    if (at < number.size() && number[at] == '.') {
        ++at;
        const std::string_view fraction = digitsFrom(number, at);
        if (!fraction.empty()) out.append(".").append(fraction);
    }
    if (at < number.size() &&
        (number[at] == 'E' || number[at] == 'e' || number[at] == 'D' || number[at] == 'd')) {
        ++at;
        std::string sign;
        if (at < number.size() && (number[at] == '+' || number[at] == '-')) sign = number[at++];
        const std::string_view exponent = digitsFrom(number, at);
        if (!exponent.empty()) out.append("E").append(sign).append(exponent);
    }
}

}  // namespace mentry::exchange
