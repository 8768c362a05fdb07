/*
 * Looks for the mark only in the tail.
 */
#include "files/TextEnd.h"

#include <algorithm>

namespace mentry::files {

std::size_t textEndIn(std::string_view lastBytes) {
    // Under 128 bytes starts at 0, 200 at 72.
    const std::size_t windowStart = lastBytes.size() - std::min(lastBytes.size(), kTextEndWindow);
    return lastBytes.find(kEndOfTextMark, windowStart);
}

}  // namespace mentry::files
