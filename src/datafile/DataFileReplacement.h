#pragma once
// MONSTERS.DAT replaced as a whole, so that at every moment its name holds either the old file or
// the new one, whole, and never nothing: under the exclusive lock that runs take to write their
// line, the new file is made in the same directory with the old one's group, mode, access control
// list and extended attributes, written (the unchanged bytes copied by the kernel, holes kept as
// holes), put on the disk and renamed over the old one, and the directory is put on the disk
// after it. The old file itself is kept beside it as MONSTERS.BAK, given that name (a second
// link to it) just before the new file takes its place; where the file system has no links, the
// backup is a copy made the same way as the new file.
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/BoundedLines.h"
#include "datafile/MonsterLines.h"
#include "files/FileLock.h"
#include "posix/FileDescriptor.h"
#include "posix/HeldSignals.h"

namespace mentry::datafile {

// Why the file is not changed, in words, to follow "monster-entry: MONSTERS.DAT: "; the caller
// adds what was not done.
struct Refusal {
    std::string reason;
};

class DataFileReplacement {
  public:
    explicit DataFileReplacement(std::chrono::milliseconds lockBound = files::kLockBound);
    ~DataFileReplacement();  // a new file made but not renamed is taken away; the lock goes
    DataFileReplacement(const DataFileReplacement&) = delete;
    DataFileReplacement& operator=(const DataFileReplacement&) = delete;

    // Finds the file by the dialogue's rule, opens it and takes the lock: refused when it is
    // missing (nothing is created), not a regular file, reached through a link that is not to be
    // trusted, not to be changed by this user, or locked by another program for longer than the
    // bound.
    std::optional<Refusal> open();
    // The file's lines as open() found them, a piece at a time. False, with errno set, when a
    // read fails.
    bool forEachLine(LineCheck check, const LineUse& use) const;
    // The same as bytes, for a look that needs no fields of most lines.
    bool forEachLineBytes(const LineBytesUse& use) const;
    // Lets other runs write again: the lines can still be read as they were, but the file can
    // no longer be replaced.
    void unlock();

    // Every check that the replacement makes, before anything is written: the directory takes a
    // new file and lets it replace the old one and its backup, and the new file, made, gets all
    // that the old one has. Signals that end the process wait from here on.
    std::optional<Refusal> checkReplaceable();
    // MONSTERS.BAK becomes the old file, and the file becomes the old one with `line` (a line's
    // bytes, its line end included) replaced by `replacement`: nothing for a removal, the new
    // line for an edit. Checked first as checkReplaceable() checks, where that was not called.
    // Once the new file has the name the replacement stands, whatever fails after it: a retry
    // would change another line.
    std::optional<Refusal> replaceLine(const LineSpan& line, std::string_view replacement);
    // What the user should know of a replacement that goes ahead (another name of the old file
    // keeps its old contents) or went ahead (its directory may not have reached the disk), in
    // words to follow "MONSTERS.DAT: ".
    const std::vector<std::string>& warnings() const { return warnings_; }

    const std::string& name() const { return name_; }  // the entry's own name, e.g. monsters.dat
    const std::string& backupName() const { return backupName_; }
    const FileEnd& end() const { return end_; }

  private:
    std::optional<Refusal> findDirectory();
    std::optional<Refusal> openLocked();
    Refusal openRefusal(int error) const;
    std::optional<Refusal> readEnd();
    std::optional<Refusal> checkDirectory() const;
    std::optional<Refusal> makeNewFile(std::string& temporary, posix::FileDescriptor& file,
                                       const std::string& beside) const;
    std::optional<Refusal> writeNewFile(const LineSpan& range, std::string_view bytes);
    std::optional<Refusal> keepBackup();
    std::optional<Refusal> copyBackup();
    // The directory's entries on the disk: 0, or -1 with errno set.
    int synchroniseDirectory() const;

    std::chrono::milliseconds lockBound_;
    std::string name_;
    std::string entry_;  // in the directory: the name itself, or the file a symbolic link names
    std::string backupName_;
    posix::FileDescriptor directory_;
    bool directoryReadable_ = true;  // else its entries go to the disk with the whole file system
    posix::FileDescriptor file_;
    struct stat status_ {};
    FileEnd end_;
    std::optional<posix::HeldSignals> held_;
    std::string newName_;  // the new file's own name until it is renamed
    posix::FileDescriptor newFile_;
    std::vector<std::string> warnings_;
};

// MONSTERS.DAT's backup name in the file's own form: MONSTERS.BAK, monsters.bak, Monsters.Bak.
std::string backupNameFor(const std::string& name);

}  // namespace mentry::datafile
