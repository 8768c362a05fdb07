#include "datafile/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "charset/GlyphTable.h"
#include "charset/ShownText.h"
#include "datafile/DataFileName.h"
#include "files/FileLock.h"
#include "files/FileReasons.h"
#include "posix/FileDescriptor.h"
#include "posix/ReadAt.h"
#include "posix/StandardDescriptors.h"
#include "runtime/Translation.h"

namespace mentry::datafile {

using runtime::_;
using runtime::fill;

namespace {

// The same file opened once more, so that its lock goes with this descriptor and not with the one
// the lines are read through; nothing where the system cannot name an open file.
posix::FileDescriptor openedAgain(int descriptor) {
    const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    return posix::FileDescriptor(
        ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
}

// The file that `name` holds, open and under a shared lock, with its status; the lock goes with
// `lockHolder` where the system can name an open file, else with `file`.
struct LockedFile {
    posix::FileDescriptor file;
    posix::FileDescriptor lockHolder;
};

std::variant<LockedFile, DataFileFailure> openLocked(const std::string& name, struct stat& status) {
    auto failure = [&name](int error) { return DataFileFailure{name, std::strerror(error)}; };
    const auto lookAtName = [&name](struct stat& named) { return ::stat(name.c_str(), &named); };
    for (;;) {
        // Without O_NONBLOCK a FIFO of that name would wait for a writer.
        posix::FileDescriptor file(posix::awayFromStandardDescriptors(
            ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)));
        // ENXIO: a socket, or a device with nothing behind it, which are no files either.
        if (!file.isOpen() && errno == ENXIO) return DataFileFailure{name, files::kNotARegularFile};
        if (!file.isOpen()) return failure(errno);
        if (::fstat(file.get(), &status) != 0) return failure(errno);
        if (S_ISDIR(status.st_mode)) return failure(EISDIR);
        if (!S_ISREG(status.st_mode)) return DataFileFailure{name, _(files::kNotARegularFile)};

        posix::FileDescriptor lockedAgain = openedAgain(file.get());
        const int locked = lockedAgain.isOpen() ? lockedAgain.get() : file.get();
        const files::NamedLock lock =
            files::lockAsNamed(locked, {status.st_dev, status.st_ino}, files::LockKind::Shared,
                               files::LockWait{files::kLockBound, {}}, lookAtName);
        if (lock.failure)
            return DataFileFailure{
                name, fill(_("%s; try again later"), {_(files::kLockedByAnotherProgram)})};
        if (lock.name == files::NameHolds::AnotherFile)
            continue;  // what the name holds now is read
        if (::fstat(file.get(), &status) != 0) return failure(errno);
        return LockedFile{std::move(file), std::move(lockedAgain)};
    }
}

}  // namespace

std::variant<DataFile, DataFileFailure> DataFile::open(const std::string* given) {
    // Else the entry the dialogue appends to, found by the same rule.
    std::string name = given != nullptr ? *given : findDataFile();
    struct stat status {};
    auto opened = openLocked(name, status);
    // A name given on the command line is said with no control character let through.
    const std::string shown =
        given != nullptr ? charset::shownText(name, charset::environmentCodeset()) : name;
    if (auto* failure = std::get_if<DataFileFailure>(&opened)) {
        failure->name = shown;
        return std::move(*failure);
    }
    // The lock is given back as this returns, once the last bytes are read.
    auto& locked = std::get<LockedFile>(opened);
    DataFile data(shown, std::move(locked.file));
    const auto size = static_cast<std::size_t>(status.st_size);
    data.lastBytes_.resize(std::min(size, files::kTextEndWindow));
    const std::size_t lastStart = size - data.lastBytes_.size();
    const long got = posix::readAt(data.descriptor_.get(), lastStart, data.lastBytes_.data(),
                                   data.lastBytes_.size());
    if (got < 0) return DataFileFailure{data.name_, std::strerror(errno)};
    data.lastBytes_.resize(static_cast<std::size_t>(got));
    data.end_ = FileEnd::of(lastStart + data.lastBytes_.size(), data.lastBytes_);
    return data;
}

long DataFile::readAt(std::size_t offset, char* into, std::size_t count) const {
    const std::size_t lastStart = end_.size - lastBytes_.size();
    if (offset >= lastStart) {
        const std::size_t from = std::min(offset - lastStart, lastBytes_.size());
        const std::size_t taken = std::min(count, lastBytes_.size() - from);
        std::memcpy(into, lastBytes_.data() + from, taken);
        return static_cast<long>(taken);
    }
    return posix::readAt(descriptor_.get(), offset, into, std::min(count, lastStart - offset));
}

bool DataFile::forEachLine(LineCheck check, const std::function<void(const MonsterLine&)>& use,
                           LinePlace from) const {
    MonsterLine line;
    // A line longer than the piece is gathered as it goes by, so that memory stays the same for
    // a line of any length and its fields are checked as those of a line held whole.
    LongLine longLine;
    bool gathering = false;
    const LongLineBytesUse gather = [&](std::string_view bytes) {
        if (!gathering) longLine.clear();
        gathering = true;
        longLine.add(bytes);
    };
    const LineSource source{[this](std::size_t offset, char* into, std::size_t count) {
                                return readAt(offset, into, count);
                            },
                            end_.size, from};
    return forEachLineBytes(
        source,
        [&](std::size_t number, const LineBytes& bytes) {
            line.number = number;
            line.offset = bytes.range.begin;
            if (gathering) {
                readLongMonsterLine(longLine, longLine.finish(), bytes.ended, end_, check, line);
                gathering = false;
            } else {
                readMonsterLine(bytes.held, bytes.ended, end_, check, line);
            }
            use(line);
        },
        &gather);
}

}  // namespace mentry::datafile
