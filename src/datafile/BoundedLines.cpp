#include "datafile/BoundedLines.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "posix/ReadAt.h"

namespace mentry::datafile {
namespace {

constexpr std::size_t kSkipPiece = std::size_t{64} * 1024;

// Reads past the rest of a line that did not fit from `at`: where its LF is, or the end. The bytes
// go to `longLine` when there is one; else a hole, which holds no LF, is passed over unread.
long lineFeedFrom(const LineSource& source, int descriptor, std::size_t at,
                  const LongLineBytesUse* longLine) {
    const std::size_t size = source.size;
    std::vector<char> skipped(kSkipPiece);
    while (at < size) {
        if (longLine == nullptr && descriptor >= 0) {
            const off_t data = ::lseek(descriptor, off_t(at), SEEK_DATA);
            if (data < 0 && errno == ENXIO) return long(size);
            if (data > off_t(at)) at = std::min(size, std::size_t(data));
            if (at == size) break;
        }
        const long got = source.read(at, skipped.data(), std::min(skipped.size(), size - at));
        if (got <= 0) return got < 0 ? -1 : long(size);
        const void* lineFeed = std::memchr(skipped.data(), '\n', std::size_t(got));
        const std::size_t taken =
            lineFeed != nullptr ? std::size_t(static_cast<const char*>(lineFeed) - skipped.data())
                                : std::size_t(got);
        if (longLine != nullptr) (*longLine)({skipped.data(), taken});
        if (lineFeed != nullptr) return long(at + taken);
        at += std::size_t(got);
    }
    return long(size);
}

// Hands on every line of the first `held` bytes of `piece` that a line feed ends, as its start
// and the place of its line feed; where the first line not ended starts.
template <typename Deliver>
std::size_t deliverEndedLines(const char* piece, std::size_t held, Deliver deliver) {
    std::size_t start = 0;
    while (const void* lineFeed = std::memchr(piece + start, '\n', held - start)) {
        const auto stop = static_cast<std::size_t>(static_cast<const char*>(lineFeed) - piece);
        deliver(start, stop);
        start = stop + 1;
    }
    return start;
}

bool readLines(const LineSource& source, int descriptor, const LineBytesUse& use,
               const LongLineBytesUse* longLine) {
    const std::size_t size = source.size;
    std::vector<char> piece(kLineHeld);
    std::size_t pieceOffset = source.from.offset;  // where in the file piece[0] is
    std::size_t held = 0;
    std::size_t number = source.from.number;
    auto deliver = [&](std::size_t start, std::size_t stop, bool ended, std::size_t rangeEnd) {
        const std::size_t offset = pieceOffset + start;
        use(number++, LineBytes{{offset, rangeEnd}, {piece.data() + start, stop - start}, ended});
    };
    while (pieceOffset + held < size) {
        const long got = source.read(pieceOffset + held, piece.data() + held,
                                     std::min(piece.size() - held, size - pieceOffset - held));
        if (got < 0) return false;
        if (got == 0) break;  // cut short by another program: what there is
        held += std::size_t(got);
        const bool atEnd = pieceOffset + held >= size;
        std::size_t start =
            deliverEndedLines(piece.data(), held, [&](std::size_t from, std::size_t stop) {
                deliver(from, stop, true, pieceOffset + stop + 1);
            });
        if (start == 0 && held == piece.size()) {
            // One line fills the piece: it is given as far as it is held.
            if (longLine != nullptr) (*longLine)({piece.data(), held});
            const long lineFeed = lineFeedFrom(source, descriptor, pieceOffset + held, longLine);
            if (lineFeed < 0) return false;
            const bool ended = std::size_t(lineFeed) < size;
            deliver(0, held, ended, std::size_t(lineFeed) + (ended ? 1 : 0));
            pieceOffset = std::size_t(lineFeed) + (ended ? 1 : 0);
            held = 0;
            continue;
        }
        if (atEnd && start < held) {
            deliver(start, held, false, pieceOffset + held);
            start = held;
        }
        std::memmove(piece.data(), piece.data() + start, held - start);
        pieceOffset += start;
        held -= start;
    }
    if (held > 0) deliver(0, held, false, pieceOffset + held);
    return true;
}

}  // namespace

bool forEachLineBytes(const LineSource& source, const LineBytesUse& use,
                      const LongLineBytesUse* longLine) {
    return readLines(source, -1, use, longLine);
}

bool forEachLineBytes(int descriptor, std::size_t size, const LineBytesUse& use) {
    const LineSource source{[descriptor](std::size_t offset, char* into, std::size_t count) {
                                return posix::readAt(descriptor, offset, into, count);
                            },
                            size};
    return readLines(source, descriptor, use, nullptr);
}

bool forEachBoundedLine(int descriptor, const FileEnd& end, LineCheck check, const LineUse& use) {
    MonsterLine line;
    return forEachLineBytes(descriptor, end.size, [&](std::size_t number, const LineBytes& bytes) {
        line.number = number;
        line.offset = bytes.range.begin;
        readMonsterLine(bytes.held, bytes.ended, end, check, line);
        use(line, bytes);
    });
}

}  // namespace mentry::datafile
