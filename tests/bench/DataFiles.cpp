/*
 * Makes the bench's data files and checks them afterwards. Lines are computed from their index
 * alone, so a file written with a change can stand as the expected result of a program's edit and
 * be compared byte by byte with the real one. The writers leave the bytes to the page cache;
 * putting them on the disk is a separate call.
 */
#include "bench/DataFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace mentry::bench {
namespace {

constexpr std::string_view kNameWords[] = {"Eka",        "Peikko",     "Orkki",    "Hirvio",
                                           "Noita",      "Susi",       "Kummitus", "Velho",
                                           "Lohikaarme", "Jattilainen"};

}  // namespace

// The index must not be negative, as it picks the word by remainder: 11 gives "Peikko11". No word
// ends in a digit, so the index keeps the names apart.
std::string monsterName(long index) {
    const auto words = static_cast<long>(std::size(kNameWords));
    return std::string(kNameWords[index % words]) + std::to_string(index);
}

// Index 95 gives colour 6, most 15 and least 6. The most stays within 10-99 and the least within
// 1-9, so their order holds for every index from 0 up.
std::string monsterLine(long index) {
    char numbers[64];
    // Colour 1-10, the least hit points below the most.
    std::snprintf(numbers, sizeof numbers, ",M,%ld,%ld,%ld,3,1,6,2,7\r\n", 1 + index % 10,
                  10 + index % 90, 1 + index % 9);
    return monsterName(index) + ",hirviolle" + std::to_string(index) + numbers;
}

bool writeMonsterFile(const std::string& path, long lines, const LineChange& change) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    for (long i = 0; i < lines; ++i) {
        // The default index of -1 matches no line. A replacement is written as it stands, so it
        // must bring its own CR LF.
        const std::string line = i == change.index ? change.replacement : monsterLine(i);
        std::fwrite(line.data(), 1, line.size(), file);
    }
    std::fwrite(change.appended.data(), 1, change.appended.size(), file);
    return std::fclose(file) == 0;
}

bool writeLongLineFile(const std::string& path, long nameBytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const std::string first = monsterLine(1);
    std::fwrite(first.data(), 1, first.size(), file);
    const std::string block(1 << 20, 'L');
    // The last block is cut to what is left: 1.5 MiB goes out as 1 MiB and 0.5 MiB, and `left`
    // then falls below zero, which ends the loop.
    for (long left = nameBytes; left > 0; left -= static_cast<long>(block.size()))
        std::fwrite(block.data(), 1, std::min(block.size(), static_cast<std::size_t>(left)), file);
    const std::string rest = ",pitkalle,L,2,20,12,3,1,6,2,7\r\n";
    std::fwrite(rest.data(), 1, rest.size(), file);
    return std::fclose(file) == 0;
}

void synchronise(const std::string& path) {
    // A read-only descriptor is enough: fsync flushes the file's dirty pages whichever descriptor
    // wrote them.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

bool sameBytes(const std::string& path, const std::string& otherPath) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const int other = open(otherPath.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {
    }, otherStatus{};
    // A file that cannot be opened or a differing size settles the answer before any block is
    // read.
    bool same = fd >= 0 && other >= 0 && fstat(fd, &status) == 0 &&
                fstat(other, &otherStatus) == 0 && status.st_size == otherStatus.st_size;
    std::vector<char> block(1 << 20), otherBlock(block.size());
    for (off_t at = 0; same && at < status.st_size;) {
        const ssize_t got = pread(fd, block.data(), block.size(), at);
        // The second read must give exactly as many bytes as the first, so a short read on the
        // first side only makes a smaller step.
        same = got > 0 &&
               pread(other, otherBlock.data(), static_cast<std::size_t>(got), at) == got &&
               std::memcmp(block.data(), otherBlock.data(), static_cast<std::size_t>(got)) == 0;
        at += got;
    }
    if (fd >= 0) close(fd);
    if (other >= 0) close(other);
    return same;
}

std::string fileSystemNote(const std::string& path) {
    struct statfs info {};
    std::string name = "an unknown file system";
    if (statfs(path.c_str(), &info) == 0) {
        switch (static_cast<unsigned long>(info.f_type)) {
            case 0xEF53:
                name = "ext4";
                break;
            case 0x58465342:
                name = "xfs";
                break;
            case 0x9123683E:
                name = "btrfs";
                break;
            case 0x794C7630:
                name = "overlayfs";
                break;
            case 0x01021994:
                name = "tmpfs, where an fsync costs nothing";
                break;
            default:
                break;
        }
    }
    // The directory alone is shown; for a file directly under the root the slash itself is kept,
    // so "/x" gives "/".
    const std::size_t slash = path.rfind('/');
    return "files on " + name + " (" + path.substr(0, slash == 0 ? 1 : slash) + ")";
}

}  // namespace mentry::bench
