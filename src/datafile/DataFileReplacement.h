#pragma once
// MONSTERS.DAT replaced as a whole, so that at every moment its name holds either the old file or
// the new one, whole, and never nothing: under the exclusive lock that runs take to write their
// line, the new bytes go into a new file in the same directory, which is written, put on the disk
// and renamed over the old one, and the directory is put on the disk after it. The old file is
// kept beside it as MONSTERS.BAK, made the same way just before.
#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "datafile/MonsterLines.h"
#include "files/FileLock.h"
#include "posix/FileDescriptor.h"

namespace mentry::datafile {

// Why the file is not changed, in words, to follow "monster-entry: MONSTERS.DAT: ". A refusal
// that comes once the new file has replaced the old one says so; the caller adds what was not
// done to any other.
struct Refusal {
    std::string reason;
    bool fileReplaced = false;
};

class DataFileReplacement {
  public:
    explicit DataFileReplacement(std::chrono::milliseconds lockBound = kLockBound);
    ~DataFileReplacement();  // the lock goes with the descriptors
    DataFileReplacement(const DataFileReplacement&) = delete;
    DataFileReplacement& operator=(const DataFileReplacement&) = delete;

    // Finds the file by the dialogue's rule, opens it, takes the lock and reads it: refused when
    // it is missing (nothing is created), not a regular file, not to be changed by this user, or
    // locked by another program for longer than the bound.
    std::optional<Refusal> open();
    // Refused when the directory would not take the new file or let it replace the old one.
    std::optional<Refusal> checkReplaceable() const;
    // MONSTERS.BAK gets the bytes that open() read, then the file gets them with `line` (a line's
    // bytes, its line end included) replaced by `replacement`: nothing for a removal, the new line
    // for an edit. Signals that end the process wait meanwhile, so that only a kill leaves a new
    // file's name behind.
    std::optional<Refusal> replaceLine(const LineSpan& line, std::string_view replacement);

    const std::string& name() const { return name_; }  // the entry's own name, e.g. monsters.dat
    const std::string& backupName() const { return backupName_; }
    const std::string& bytes() const { return bytes_; }

  private:
    std::optional<Refusal> findDirectory();
    std::optional<Refusal> openLocked();
    std::optional<Refusal> readAll();
    // A new file in the directory holding `bytes` with the old file's mode, on the disk, then
    // renamed to `target`.
    std::optional<Refusal> writeAndRename(std::string_view bytes, const std::string& target);

    std::chrono::milliseconds lockBound_;
    std::string name_;
    std::string entry_;  // in the directory: the name itself, or the file a symbolic link names
    std::string backupName_;
    posix::FileDescriptor directory_;
    posix::FileDescriptor file_;
    struct stat status_ {};
    std::string bytes_;
};

// MONSTERS.DAT's backup name in the file's own form: MONSTERS.BAK, monsters.bak, Monsters.Bak.
std::string backupNameFor(const std::string& name);

}  // namespace mentry::datafile
