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

std::string monsterName(long index) {
    const auto words = static_cast<long>(std::size(kNameWords));
    return std::string(kNameWords[index % words]) + std::to_string(index);
}

std::string monsterLine(long index) {
    char numbers[64];
    // Colour 1-10, the least hit points below the most.
    std::snprintf(numbers, sizeof numbers, ",M,%ld,%ld,%ld,3,1,6,2,7\r\n", 1 + index % 10,
                  10 + index % 90, 1 + index % 9);
    return monsterName(index) + ",hirviolle" + std::to_string(index) + numbers;
}

bool writeMonsterFile(const std::string& path, long lines) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    for (long i = 0; i < lines; ++i) {
        const std::string line = monsterLine(i);
        std::fwrite(line.data(), 1, line.size(), file);
    }
    return std::fclose(file) == 0;
}

bool writeLongLineFile(const std::string& path, long nameBytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const std::string first = monsterLine(1);
    std::fwrite(first.data(), 1, first.size(), file);
    const std::string block(1 << 20, 'L');
    for (long left = nameBytes; left > 0; left -= static_cast<long>(block.size()))
        std::fwrite(block.data(), 1, std::min<std::size_t>(block.size(), left), file);
    const std::string rest = ",pitkalle,L,2,20,12,3,1,6,2,7\r\n";
    std::fwrite(rest.data(), 1, rest.size(), file);
    return std::fclose(file) == 0;
}

std::string fileBytes(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0) {
        if (fd >= 0) close(fd);
        return "";
    }
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t have = 0;
    while (have < bytes.size()) {
        const ssize_t got =
            pread(fd, bytes.data() + have, bytes.size() - have, static_cast<off_t>(have));
        if (got <= 0) break;
        have += static_cast<std::size_t>(got);
    }
    close(fd);
    bytes.resize(have);
    return bytes;
}

bool fileHolds(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status {};
    bool same = fstat(fd, &status) == 0 && status.st_size == static_cast<off_t>(bytes.size());
    std::vector<char> block(1 << 20);
    for (std::size_t at = 0; same && at < bytes.size();) {
        const ssize_t got = pread(fd, block.data(), block.size(), static_cast<off_t>(at));
        same = got > 0 &&
               std::memcmp(block.data(), bytes.data() + at, static_cast<std::size_t>(got)) == 0;
        at += got > 0 ? static_cast<std::size_t>(got) : 0;
    }
    close(fd);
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
    const std::size_t slash = path.rfind('/');
    return "files on " + name + " (" + path.substr(0, slash == 0 ? 1 : slash) + ")";
}

}  // namespace mentry::bench
