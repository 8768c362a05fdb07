#include "console/RedirectedInput.h"

namespace mentry::console {

namespace {
constexpr std::uint8_t kLineFeed = 0x0A;
}

std::optional<std::uint8_t> RedirectedInput::nextByte() {
    if (held_.empty()) return device_.readInputByte();
    const auto byte = static_cast<std::uint8_t>(held_.front());
    held_.erase(0, 1);
    return byte;
}

void RedirectedInput::settleLineFeed() {
    if (!dropLineFeed_) return;
    dropLineFeed_ = false;
    const std::optional<std::uint8_t> next = nextByte();
    if (next && *next != kLineFeed) held_.insert(held_.begin(), static_cast<char>(*next));
}

std::optional<InputCharacter> RedirectedInput::readCharacter() {
    settleLineFeed();
    const std::optional<std::uint8_t> first = nextByte();
    if (!first) return std::nullopt;
    if (*first < 0x80 || !reader_) return InputCharacter{InputCharacter::Kind::Byte, *first};
    return readAboveAscii(*first);
}

// Reads on while the character may go on; what it did not take waits for the next read.
InputCharacter RedirectedInput::readAboveAscii(std::uint8_t first) {
    std::string bytes(1, static_cast<char>(first));
    bytes += held_;
    held_.clear();
    CharacterStep step = reader_(bytes, true);
    while (step.incomplete) {
        const std::optional<std::uint8_t> next = device_.readInputByte();
        if (!next) {
            step = reader_(bytes, false);
            break;
        }
        bytes += static_cast<char>(*next);
        step = reader_(bytes, true);
    }
    // A reader that cannot decide at the end of the input leaves the byte as it is.
    if (step.incomplete || step.length == 0 || step.length > bytes.size())
        step = CharacterStep{{InputCharacter::Kind::Byte, first}, 1};
    held_ = bytes.substr(step.length);
    return step.character;
}

bool RedirectedInput::byteWaiting() {
    if (!held_.empty()) return true;
    if (dropLineFeed_ && !device_.inputByteWaiting()) return false;
    settleLineFeed();
    return !held_.empty() || device_.inputByteWaiting();
}

}  // namespace mentry::console
