#include <string>

#include "console/ConsoleBytes.h"
#include "console/ConsoleSink.h"
#include "posix/WriteAll.h"
#include "runtime/LineEnd.h"

namespace mentry::console {

using namespace console_bytes;

void StreamSink::writeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char byte : text)
        append(out, static_cast<std::uint8_t>(byte));
    device_.writeOutput(out);
}

void StreamSink::writeByte(std::uint8_t byte) {
    std::string out;
    append(out, byte);
    device_.writeOutput(out);
}

void StreamSink::lineEnd() {
    device_.writeOutput(kLineEnd);
    column_ = 1;
}

void StreamSink::writeDirect(std::string_view bytes) {
    device_.writeOutput(bytes);
    for (char byte : bytes)
        advanceColumn(static_cast<std::uint8_t>(byte));
}

// Line ends go out as CR LF; every other byte as it is.
void StreamSink::append(std::string& out, std::uint8_t byte) {
    if (byte == kReturn || byte == kLineFeed) {
        out += kLineEnd;
    } else {
        out += static_cast<char>(byte);
    }
    advanceColumn(byte);
}

void StreamSink::advanceColumn(std::uint8_t byte) {
    if (byte == kTab) {
        column_ = ((column_ - 1) / kTabStop + 1) * kTabStop + 1;
    } else if (byte >= kLineFeed && byte <= kReturn) {
        column_ = 1;
    } else {
        ++column_;
    }
}

}  // namespace mentry::console
