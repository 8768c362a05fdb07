#include "console/RedirectedInput.h"

namespace mentry {

namespace {
constexpr std::uint8_t kLineFeed = 0x0A;
}

void RedirectedInput::settleLineFeed() {
    if (!dropLineFeed_) return;
    dropLineFeed_ = false;
    const std::optional<std::uint8_t> next = device_.readInputByte();
    if (next && *next != kLineFeed) heldByte_ = next;
}

std::optional<std::uint8_t> RedirectedInput::readByte() {
    settleLineFeed();
    if (heldByte_) {
        const std::uint8_t byte = *heldByte_;
        heldByte_.reset();
        return byte;
    }
    return device_.readInputByte();
}

bool RedirectedInput::byteWaiting() {
    if (heldByte_) return true;
    if (dropLineFeed_ && !device_.inputByteWaiting()) return false;
    settleLineFeed();
    return heldByte_.has_value() || device_.inputByteWaiting();
}

}  // namespace mentry
