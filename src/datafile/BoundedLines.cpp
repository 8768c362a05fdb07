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

// Reads past the rest of a line that did not fit from `at`: where its LF is, or the end. A hole
// holds no LF, so it is passed over unread.
long lineFeedFrom(int descriptor, std::size_t at, std::size_t size) {
    std::vector<char> skipped(kSkipPiece);
    while (at < size) {
        const off_t data = ::lseek(descriptor, off_t(at), SEEK_DATA);
        if (data < 0 && errno == ENXIO) return long(size);
        if (data > off_t(at)) at = std::min(size, std::size_t(data));
        if (at == size) break;
        const long got =
            posix::readAt(descriptor, at, skipped.data(), std::min(skipped.size(), size - at));
        if (got <= 0) return got < 0 ? -1 : long(size);
        if (const void* lineFeed = std::memchr(skipped.data(), '\n', std::size_t(got)))
            return long(at) + (static_cast<const char*>(lineFeed) - skipped.data());
        at += std::size_t(got);
    }
    return long(size);
}

}  // namespace

bool forEachLineBytes(int descriptor, std::size_t size, const LineBytesUse& use) {
    std::vector<char> piece(kLineHeld);
    std::size_t pieceOffset = 0;  // where in the file piece[0] is
    std::size_t held = 0;
    std::size_t number = 1;
    auto deliver = [&](std::size_t start, std::size_t stop, bool ended, std::size_t rangeEnd) {
        const std::size_t offset = pieceOffset + start;
        use(number++, LineBytes{{offset, rangeEnd}, {piece.data() + start, stop - start}, ended});
    };
    while (pieceOffset + held < size) {
        const long got = posix::readAt(descriptor, pieceOffset + held, piece.data() + held,
                                       std::min(piece.size() - held, size - pieceOffset - held));
        if (got < 0) return false;
        if (got == 0) break;  // cut short by another program: what there is
        held += std::size_t(got);
        const bool atEnd = pieceOffset + held >= size;
        std::size_t start = 0;
        while (const void* lineFeed = std::memchr(piece.data() + start, '\n', held - start)) {
            const auto stop =
                static_cast<std::size_t>(static_cast<const char*>(lineFeed) - piece.data());
            deliver(start, stop, true, pieceOffset + stop + 1);
            start = stop + 1;
        }
        if (start == 0 && held == piece.size() && !atEnd) {
            // One line fills the piece: it is given as far as it is held.
            const long lineFeed = lineFeedFrom(descriptor, pieceOffset + held, size);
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
