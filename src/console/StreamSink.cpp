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
constexpr bool isLineEnd(char byte) {
    return byte == static_cast<char>(kReturn) || byte == static_cast<char>(kLineFeed);
}

// Line feed, home, form feed and return: the column goes back to 1.
constexpr bool returnsToFirstColumn(std::uint8_t byte) {
    return byte >= kLineFeed && byte <= kReturn;
}

}  // namespace

// The bytes between line ends go out as they are, each run in one piece: a prompt or an answer is
// one append to the device, not one per byte.
void StreamSink::writeText(std::string_view text) {
    while (!text.empty()) {
        const auto end = static_cast<std::size_t>(
            std::find_if(text.begin(), text.end(), [](char byte) { return isLineEnd(byte); }) -
            text.begin());
        if (end > 0) writeDirect(text.substr(0, end));
        if (end == text.size()) break;
        writeByte(static_cast<std::uint8_t>(text[end]));
        text.remove_prefix(end + 1);
    }
}

void StreamSink::writeByte(std::uint8_t byte) {
    if (isLineEnd(static_cast<char>(byte))) {
        device_.writeOutput(runtime::kLineEnd);
    } else {
        const char asIs = static_cast<char>(byte);
        device_.writeOutput({&asIs, 1});
    }
    advanceColumn(byte);
}

void StreamSink::lineEnd() {
    device_.writeOutput(runtime::kLineEnd);
    column_ = 1;
}

void StreamSink::writeDirect(std::string_view bytes) {
    device_.writeOutput(bytes);
    advanceColumn(bytes);
}

// Only the bytes after the last that returns to column 1 count, each one column unless a tab is
// among them.
void StreamSink::advanceColumn(std::string_view bytes) {
    std::size_t counted = bytes.size();
    while (counted > 0 && !returnsToFirstColumn(static_cast<std::uint8_t>(bytes[counted - 1])))
        --counted;
    if (counted > 0) column_ = 1;
    bytes.remove_prefix(counted);
    if (bytes.find(static_cast<char>(kTab)) == std::string_view::npos) {
        column_ += static_cast<int>(bytes.size());
        return;
    }
    for (char byte : bytes)
        advanceColumn(static_cast<std::uint8_t>(byte));
}

void StreamSink::advanceColumn(std::uint8_t byte) {
    if (byte == kTab) {
        column_ = ((column_ - 1) / kTabStop + 1) * kTabStop + 1;
    } else if (returnsToFirstColumn(byte)) {
        column_ = 1;
    } else {
        ++column_;
    }
}

}  // namespace mentry::console
