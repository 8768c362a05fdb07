/*
 * Finds the fixed English text for a 16-bit key by binary search in one sorted table built at
 * compile time. Error codes are first turned into keys and then take the same lookup, which
 * answers an unknown key with one fallback entry. The results are views of string literals, so
 * they stay valid for the whole run and a lookup takes no memory.
 */
#include "runtime/Messages.h"

#include <algorithm>
#include <array>
#include <utility>

namespace mentry::runtime {
namespace {

using Entry = std::pair<std::uint16_t, std::string_view>;

// Sorted by key so that a lookup is a binary search.
constexpr std::array kMessages{
    Entry{0x1005, "Illegal function call"},
    Entry{0x1006, "Overflow"},
    Entry{0x1007, "Out of memory"},
    Entry{0x100B, "Division by zero"},
    Entry{0x100D, "Type mismatch"},
    Entry{0x100E, "Out of string space"},
    Entry{0x1019, "Device fault"},
    Entry{0x1034, "Bad file name or number"},
    Entry{0x1036, "Bad file mode"},
    Entry{0x1037, "File already open"},
    Entry{0x1039, "Device I/O error"},
    Entry{0x103D, "Disk full"},
    Entry{0x103E, "Input past end of file"},
    Entry{0x1040, "Bad file name"},
    Entry{0x1044, "Device unavailable"},
    Entry{0x1046, "Permission denied"},
    Entry{0x1047, "Disk not ready"},
    Entry{0x1048, "Disk-media error"},
    Entry{0x104B, "Path/File access error"},
    Entry{0x104C, "Path not found"},
    Entry{0x10FF, "Unprintable error"},
    Entry{0x8000, "Redo from start"},
    Entry{0x8007, "Hit any key to return to system"},
    Entry{0x8008, " in "},
    Entry{0x8009, " of "},
    Entry{0x800A, "line "},
    Entry{0x800B, "module "},
    Entry{0x800C, " at address "},
    Entry{0x800D, "*Break*"},
    Entry{0x9000, "String space corrupt"},
    Entry{0x9007, "Out of stack space"},
    Entry{0x9400, "No line number in "},
    Entry{0x9800, "Requires DOS 2.10 or later"},
    Entry{0x9801, "Error during run-time initialization"},
    Entry{0x9802, "Out of memory"},
};

// An entry out of order stops the build; at run time the search could miss it.
static_assert(std::is_sorted(kMessages.begin(), kMessages.end(),
                             [](const Entry& a, const Entry& b) { return a.first < b.first; }));

}  // namespace

std::string_view messageText(std::uint16_t key) {
    const auto* it = std::lower_bound(kMessages.begin(), kMessages.end(), key,
                                      [](const Entry& e, std::uint16_t k) { return e.first < k; });
    // The search gives the first key not below the wanted one: 0x1008 lands on 0x100B and fails
    // the comparison, while 0x9803 gives the end, which must not be read.
    if (it != kMessages.end() && it->first == key) return it->second;
    // The recursion stops after one step because 0x10FF has an entry; that entry must stay.
    return messageText(ordinaryMessageKey(errc::UnprintableError));
}

std::string_view errorMessage(ErrorCode code) {
    // Code 62 (0x3E) becomes key 0x103E, "Input past end of file".
    return messageText(isOrdinaryError(code) ? ordinaryMessageKey(code) : code);
}

}  // namespace mentry::runtime
