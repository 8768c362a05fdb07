#pragma once
// MONSTERS.DAT read for looking only: the entry of the current directory that the dialogue would
// append to, opened read-only and never created or changed. Its end is taken under a shared lock,
// from the file that the name holds once the lock is taken (see lockAsNamed), so that a line
// being written by a run is either wholly there or not yet; the lock is then given back at once
// and the lines are read in pieces, as often as wanted, up to that end. A run only ever writes
// from the end or from an end-of-file mark among the last 128 bytes, so the bytes before those
// stay as they were when the lock was held, and the last ones are kept from then.
#include <functional>
#include <string>
#include <variant>

#include "datafile/BoundedLines.h"
#include "datafile/MonsterLines.h"
#include "posix/FileDescriptor.h"

namespace mentry::datafile {

struct DataFileFailure {
    std::string name;
    std::string reason;  // e.g. "No such file or directory"
};

class DataFile {
  public:
    // `given`: that file, for a look at a copy (as git diff hands one over).
    static std::variant<DataFile, DataFileFailure> open(const std::string* given = nullptr);

    DataFile(DataFile&& other) noexcept = default;
    DataFile& operator=(DataFile&&) = delete;
    DataFile(const DataFile&) = delete;

    // The directory entry's own name, e.g. monsters.dat.
    const std::string& name() const { return name_; }
    const FileEnd& end() const { return end_; }

    // Every line from `from` (a line's start) up to the end, in order. The line and its views
    // last until `use` returns. False, with errno set, when a read fails.
    bool forEachLine(LineCheck check, const std::function<void(const MonsterLine&)>& use,
                     LinePlace from = {}) const;

  private:
    DataFile(std::string name, posix::FileDescriptor descriptor)
        : name_(std::move(name)), descriptor_(std::move(descriptor)) {}
    // Up to `count` bytes from `offset`, no further than the end; -1 when the read fails.
    long readAt(std::size_t offset, char* into, std::size_t count) const;

    std::string name_;
    posix::FileDescriptor descriptor_;
    FileEnd end_;
    std::string lastBytes_;  // the file's last min(size, 128) bytes as they were under the lock
};

}  // namespace mentry::datafile
