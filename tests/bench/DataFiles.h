#pragma once
// The data files the figures work on: lines of the usual shape, each one the dialogue could have
// written (every number in its range), with names that all differ and begin with ten words in
// turn, so that a prefix such as "P" picks a tenth of them.
#include <string>

namespace mentry::bench {

std::string monsterName(long index);
std::string monsterLine(long index);  // with its CR LF

// `lines` lines, monsterLine(0) first; false when the file could not be written.
bool writeMonsterFile(const std::string& path, long lines);
// A usual line, then one whose name takes `nameBytes` bytes.
bool writeLongLineFile(const std::string& path, long nameBytes);

// The whole file, or empty when it cannot be read.
std::string fileBytes(const std::string& path);
// Whether the file holds exactly `bytes`, read in large blocks.
bool fileHolds(const std::string& path, const std::string& bytes);

// "files on ext4 (/tmp)": where the figure's files are, which says what an fsync costs there
// (nothing on tmpfs).
std::string fileSystemNote(const std::string& path);

}  // namespace mentry::bench
