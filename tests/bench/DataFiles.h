#pragma once
// The data files the figures work on: lines of the usual shape, each one the dialogue could have
// written (every number in its range), with names that all differ and begin with ten words in
// turn, so that a prefix such as "P" picks a tenth of them.
#include <string>

namespace mentry::bench {

std::string monsterName(long index);
std::string monsterLine(long index);  // with its CR LF

// What a file holds after a change of one line: the line of `index` replaced (by nothing for a
// removal), or `appended` after the last.
struct LineChange {
    long index = -1;
    std::string replacement{};
    std::string appended{};
};

// `lines` lines, monsterLine(0) first, changed by `change`; false when the file could not be
// written.
bool writeMonsterFile(const std::string& path, long lines, const LineChange& change = {});
// A usual line, then one whose name takes `nameBytes` bytes.
bool writeLongLineFile(const std::string& path, long nameBytes);

// The file's bytes put on the disk.
void synchronise(const std::string& path);
// Whether the two files hold the same bytes, read in large blocks: the bench holds no copy of a
// large file, whose pages every fork of it would copy.
bool sameBytes(const std::string& path, const std::string& otherPath);

// "files on ext4 (/tmp)": where the figure's files are, which says what an fsync costs there
// (nothing on tmpfs).
std::string fileSystemNote(const std::string& path);

}  // namespace mentry::bench
