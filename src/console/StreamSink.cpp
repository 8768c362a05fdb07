#include <algorithm>
#include <string>

#include "console/ConsoleBytes.h"
#include "console/ConsoleSink.h"
#include "posix/WriteAll.h"
#include "runtime/LineEnd.h"

namespace mentry::console {

using namespace console_bytes;

namespace {

// Each goes out as CR LF.
bool isLineEnd(char byte) {
    return byte == static_cast<char>(kReturn) || byte == static_cast<char>(kLineFeed);
}

}  // namespace

// The bytes between line ends go out as they are, each run in one piece: a prompt or an answer is
// one append to the device, not one per byte.
void StreamSink::writeText(std::string_view text) {
    while (!text.empty()) {
        const auto end = static_cast<std::size_t>(
            std::find_if(text.begin(), text.end(), isLineEnd) - text.begin());
        if (end > 0) writeDirect(text.substr(0, end));
        if (end == text.size()) break;
        writeByte(static_cast<std::uint8_t>(text[end]));
        text.remove_prefix(end + 1);
    }
}

void StreamSink::writeByte(std::uint8_t byte) {
    if (isLineEnd(static_cast<char>(byte))) {
        device_.writeOutput(kLineEnd);
    } else {
        const char asIs = static_cast<char>(byte);
        device_.writeOutput({&asIs, 1});
    }
    advanceColumn(byte);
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
