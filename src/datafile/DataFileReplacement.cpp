#include "datafile/DataFileReplacement.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>
#include <variant>

#include "datafile/DataFileName.h"
#include "datafile/KeptAttributes.h"
#include "files/FileLock.h"
#include "files/FileReasons.h"
#include "files/TextEnd.h"
#include "files/TrustedLinks.h"
#include "posix/CopyKeepingHoles.h"
#include "posix/ReadAt.h"
#include "posix/Retry.h"
#include "posix/StandardDescriptors.h"
#include "posix/Synchronise.h"
#include "runtime/Translation.h"

namespace mentry::datafile {

using runtime::_;
using runtime::fill;

namespace {

constexpr int kNameTries = 100;

std::string reasonOf(int error) {
    return std::strerror(error);
}

// A name for a new file beside `target` that no other entry has: dotted, so that it stays out of
// the way in a listing of the directory.
std::string temporaryName(const std::string& target) {
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != ssize_t(sizeof random)) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        for (std::size_t i = 0; i < sizeof random; ++i)
            random[i] = static_cast<unsigned char>((now >> (8 * i)) ^ ::getpid());
    }
    constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = "." + target + ".";
    for (unsigned char byte : random)
        name += kLetters[byte % kLetters.size()];
    return name;
}

// In a directory that keeps its files to their owners (/tmp, say), only the owner of an entry or
// of the directory may replace it.
bool ownersOnly(const struct stat& directory, const struct stat& entry) {
    const uid_t user = ::geteuid();
    return (directory.st_mode & S_ISVTX) != 0 && user != 0 && user != entry.st_uid &&
           user != directory.st_uid;
}

// A second name of the open file itself: no byte of it is copied.
bool linkOpenFile(int file, int directory, const std::string& name) {
    const std::string path = "/proc/self/fd/" + std::to_string(file);
    return ::linkat(AT_FDCWD, path.c_str(), directory, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

std::string backupNameFor(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    const std::string stem = name.substr(0, dot);
    if (dot == std::string::npos) {
        const bool lower = stem.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos;
        return stem + (lower ? ".bak" : ".BAK");
    }
    std::string extension = "BAK";
    for (std::size_t i = 0; i < extension.size(); ++i) {
        const char old = dot + 1 + i < name.size() ? name[dot + 1 + i] : name.back();
        if (old >= 'a' && old <= 'z') extension[i] = char(extension[i] - 'A' + 'a');
    }
    return stem + "." + extension;
}

DataFileReplacement::DataFileReplacement(std::chrono::milliseconds lockBound)
    : lockBound_(lockBound) {}

DataFileReplacement::~DataFileReplacement() {
    newFile_.reset();
    if (!newName_.empty()) ::unlinkat(directory_.get(), newName_.c_str(), 0);
}

std::optional<Refusal> DataFileReplacement::open() {
    name_ = findDataFile();
    if (auto refusal = findDirectory()) return refusal;
    if (auto refusal = openLocked()) return refusal;
    return readEnd();
}

// A symbolic link is followed: the file it names is replaced in its own directory, and the link
// keeps naming it.
std::optional<Refusal> DataFileReplacement::findDirectory() {
    struct stat named {};
    if (::lstat(name_.c_str(), &named) != 0)
        return Refusal{fill(_("%s; nothing was created"), {reasonOf(errno)})};
    const auto followed = files::followTrustedLinks(name_);
    if (const auto* untrusted = std::get_if<files::UntrustedLink>(&followed))
        return Refusal{untrusted->reason};
    const auto& place = std::get<files::LinkedEntry>(followed);
    entry_ = place.entry;
    if (entry_.empty() || entry_ == "." || entry_ == "..")
        return Refusal{_(files::kNotARegularFile)};
    backupName_ = backupNameFor(entry_);
    // GAME.BAK would be its own backup, and be lost by the very step that keeps it.
    if (backupName_ == entry_)
        return Refusal{fill(_("it is %s, the name its backup would have"), {entry_})};
    directory_.reset(posix::awayFromStandardDescriptors(
        ::open(place.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)));
    if (!directory_.isOpen() && errno == EACCES) {
        // A directory that may be written and searched but not read needs no reading here.
        directoryReadable_ = false;
        directory_.reset(posix::awayFromStandardDescriptors(
            ::open(place.directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)));
    }
    if (!directory_.isOpen()) return Refusal{fill(_("%s (its directory)"), {reasonOf(errno)})};
    return std::nullopt;
}

// Why the file could not be opened for the replacement, from the open's error.
Refusal DataFileReplacement::openRefusal(int error) const {
    // ENXIO: a socket, or a device with nothing behind it.
    if (error == EISDIR || error == ENXIO) return Refusal{_(files::kNotARegularFile)};
    if ((error == EACCES || error == EPERM) &&
        ::faccessat(directory_.get(), entry_.c_str(), R_OK, AT_EACCESS) == 0)
        return Refusal{fill(_("%s: the file may be read but not changed"), {reasonOf(error)})};
    if (error == EROFS)
        return Refusal{fill(_("%s: the file cannot be changed"), {reasonOf(error)})};
    if (error == ENOENT && entry_ != name_)
        return Refusal{fill(_("%s (where the link points)"), {reasonOf(error)})};
    return Refusal{reasonOf(error)};
}

std::optional<Refusal> DataFileReplacement::openLocked() {
    const auto until = std::chrono::steady_clock::now() + lockBound_;
    for (;;) {
        // Without O_NONBLOCK a FIFO of that name would wait for a reader.
        file_.reset(posix::awayFromStandardDescriptors(
            ::openat(directory_.get(), entry_.c_str(),
                     O_RDWR | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC)));
        if (!file_.isOpen()) return openRefusal(errno);
        if (::fstat(file_.get(), &status_) != 0) return Refusal{reasonOf(errno)};
        if (!S_ISREG(status_.st_mode)) return Refusal{_(files::kNotARegularFile)};
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(std::max(
            until - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration{}));
        const files::NamedLock lock = files::lockAsNamed(
            file_.get(), {status_.st_dev, status_.st_ino}, files::LockKind::Exclusive, {left, {}},
            [this](struct stat& named) {
                return ::fstatat(directory_.get(), entry_.c_str(), &named, AT_SYMLINK_NOFOLLOW);
            });
        if (lock.failure)
            return Refusal{fill(
                _("%s for more than %s seconds; try again later"),
                {_(files::kLockedByAnotherProgram), std::to_string(lockBound_.count() / 1000)})};
        if (lock.name == files::NameHolds::Unknown) return Refusal{reasonOf(lock.hostError)};
        if (lock.name == files::NameHolds::TheLockedFile) {
            // Runs that appended while this one waited changed the size.
            if (::fstat(file_.get(), &status_) != 0) return Refusal{reasonOf(errno)};
            return std::nullopt;
        }
        file_.reset();
    }
}

// The file's last bytes, where a run would write its line over an end-of-file mark.
std::optional<Refusal> DataFileReplacement::readEnd() {
    const auto size = static_cast<std::size_t>(status_.st_size);
    std::string last(std::min(size, files::kTextEndWindow), '\0');
    const long got = posix::readAt(file_.get(), size - last.size(), last.data(), last.size());
    if (got < 0) return Refusal{reasonOf(errno)};
    last.resize(std::size_t(got));
    end_ = FileEnd::of(size - (std::min(size, files::kTextEndWindow) - last.size()), last);
    return std::nullopt;
}

bool DataFileReplacement::forEachLine(LineCheck check, const LineUse& use) const {
    return forEachBoundedLine(file_.get(), end_, check, use);
}

bool DataFileReplacement::forEachLineBytes(const LineBytesUse& use) const {
    return datafile::forEachLineBytes(file_.get(), end_.size, use);
}

void DataFileReplacement::unlock() {
    int result;
    MENTRY_RETRY(result, ::flock(file_.get(), LOCK_UN));
    static_cast<void>(result);  // the lock goes with the descriptor at the end in any case
}

std::optional<Refusal> DataFileReplacement::checkDirectory() const {
    if (::faccessat(directory_.get(), ".", W_OK | X_OK, AT_EACCESS) != 0) {
        const int error = errno;
        if (error == EROFS)
            return Refusal{fill(_("%s: the file cannot be replaced there"), {reasonOf(error)})};
        return Refusal{fill(_("the directory is read-only for this user (%s): the file cannot be "
                              "replaced there"),
                            {reasonOf(error)})};
    }
    struct stat directory {};
    if (::fstat(directory_.get(), &directory) != 0) return Refusal{reasonOf(errno)};
    if (ownersOnly(directory, status_))
        return Refusal{fill(_("%s: the file belongs to another user in a directory that only lets "
                              "owners replace their files"),
                            {reasonOf(EPERM)})};
    struct stat backup {};
    if (::fstatat(directory_.get(), backupName_.c_str(), &backup, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;  // made afresh
    if (S_ISDIR(backup.st_mode))
        return Refusal{
            fill(_("%s is a directory, which its backup cannot replace"), {backupName_})};
    if (ownersOnly(directory, backup))
        return Refusal{fill(_("%s: %s belongs to another user in a directory that only lets owners "
                              "replace their files"),
                            {reasonOf(EPERM), backupName_})};
    return std::nullopt;
}

std::optional<Refusal> DataFileReplacement::makeNewFile(std::string& temporary,
                                                        posix::FileDescriptor& file,
                                                        const std::string& beside) const {
    for (int attempt = 0; attempt < kNameTries && !file.isOpen(); ++attempt) {
        temporary = temporaryName(beside);
        file.reset(posix::awayFromStandardDescriptors(
            ::openat(directory_.get(), temporary.c_str(),
                     O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600)));
        if (!file.isOpen() && errno != EEXIST) break;
    }
    if (!file.isOpen()) {
        temporary.clear();
        return Refusal{fill(_("%s (a new file beside it)"), {reasonOf(errno)})};
    }
    if (auto failure = keepAttributes(file_.get(), status_, file.get())) {
        file.reset();
        ::unlinkat(directory_.get(), temporary.c_str(), 0);
        temporary.clear();
        return Refusal{fill(_("%s in a new file"), {*failure})};
    }
    return std::nullopt;
}

std::optional<Refusal> DataFileReplacement::checkReplaceable() {
    held_.emplace();
    // A file-size limit is a full disk, reported as such, not the end of the process.
    ::signal(SIGXFSZ, SIG_IGN);
    if (auto refusal = checkDirectory()) return refusal;
    if (!newFile_.isOpen()) {
        if (auto refusal = makeNewFile(newName_, newFile_, entry_)) return refusal;
    }
    if (status_.st_nlink > 1)
        warnings_.push_back(
            fill(_("it has %s names (hard links); the others keep the old contents"),
                 {std::to_string(status_.st_nlink)}));
    return std::nullopt;
}

std::optional<Refusal> DataFileReplacement::writeNewFile(const LineSpan& range,
                                                         std::string_view bytes) {
    const int file = newFile_.get();
    const auto after = off_t(range.begin + bytes.size());
    const auto size = after + off_t(end_.size - range.end);
    bool written = posix::copyKeepingHoles(file_.get(), 0, off_t(range.begin), file, 0);
    for (std::size_t done = 0; written && done < bytes.size();) {
        ssize_t put;
        MENTRY_RETRY(put, ::pwrite(file, bytes.data() + done, bytes.size() - done,
                                   off_t(range.begin + done)));
        if (put <= 0) {
            if (put == 0) errno = ENOSPC;
            written = false;
        } else {
            done += std::size_t(put);
        }
    }
    written = written && posix::copyKeepingHoles(file_.get(), off_t(range.end),
                                                 off_t(end_.size - range.end), file, after);
    // A hole at the end, which no copy writes, is the file's length alone.
    int cut = 0;
    if (written) MENTRY_RETRY(cut, ::ftruncate(file, size));
    if (!written || cut != 0) return Refusal{reasonOf(errno)};
    if (posix::synchronise(file) != 0) return Refusal{reasonOf(errno)};
    if (newFile_.close() != 0) return Refusal{reasonOf(errno)};
    return std::nullopt;
}

// The old file's bytes, where a second name of it cannot be made.
std::optional<Refusal> DataFileReplacement::copyBackup() {
    std::string temporary;
    posix::FileDescriptor copy;
    if (auto refusal = makeNewFile(temporary, copy, backupName_)) return refusal;
    auto failed = [&](int error) {
        copy.reset();
        ::unlinkat(directory_.get(), temporary.c_str(), 0);
        return Refusal{reasonOf(error)};
    };
    const auto size = off_t(end_.size);
    if (!posix::copyKeepingHoles(file_.get(), 0, size, copy.get(), 0)) return failed(errno);
    int cut;
    MENTRY_RETRY(cut, ::ftruncate(copy.get(), size));
    if (cut != 0 || posix::synchronise(copy.get()) != 0 || copy.close() != 0) return failed(errno);
    if (::renameat(directory_.get(), temporary.c_str(), directory_.get(), backupName_.c_str()) != 0)
        return failed(errno);
    return std::nullopt;
}

std::optional<Refusal> DataFileReplacement::keepBackup() {
    // The old bytes on the disk before a name is given to them.
    if (posix::synchronise(file_.get()) != 0) return Refusal{reasonOf(errno)};
    struct stat backup {};
    if (::fstatat(directory_.get(), backupName_.c_str(), &backup, AT_SYMLINK_NOFOLLOW) == 0 &&
        backup.st_dev == status_.st_dev && backup.st_ino == status_.st_ino)
        return std::nullopt;  // the backup's name is already another link to the file
    std::string temporary;
    bool linked = false;
    for (int attempt = 0; attempt < kNameTries && !linked; ++attempt) {
        temporary = temporaryName(backupName_);
        linked = linkOpenFile(file_.get(), directory_.get(), temporary);
        if (!linked && errno != EEXIST) break;
    }
    if (!linked) return copyBackup();  // a file system without links, or no /proc
    if (::renameat(directory_.get(), temporary.c_str(), directory_.get(), backupName_.c_str()) !=
        0) {
        const int error = errno;
        ::unlinkat(directory_.get(), temporary.c_str(), 0);
        return Refusal{reasonOf(error)};
    }
    return std::nullopt;
}

int DataFileReplacement::synchroniseDirectory() const {
    if (!directoryReadable_) {
        // The one way to a directory that cannot be opened for reading: its whole file system.
        int result;
        MENTRY_RETRY(result, ::syncfs(file_.get()));
        return result;
    }
    if (posix::synchronise(directory_.get()) != 0 && errno != EINVAL) return -1;
    return 0;
}

std::optional<Refusal> DataFileReplacement::replaceLine(const LineSpan& line,
                                                        std::string_view replacement) {
    auto refused = [this](Refusal refusal) {
        newFile_.reset();
        ::unlinkat(directory_.get(), newName_.c_str(), 0);
        newName_.clear();
        held_.reset();
        return refusal;
    };
    if (!newFile_.isOpen()) {
        if (auto refusal = checkReplaceable()) return refused(*refusal);
    }
    if (auto refusal = writeNewFile(line, replacement)) return refused(*refusal);
    if (auto refusal = keepBackup())
        return refused(Refusal{fill(_("%s (writing %s)"), {refusal->reason, backupName_})});
    // The backup's name on the disk before the file is replaced: a crash between the two renames
    // then never keeps the new file without the old one's copy.
    if (synchroniseDirectory() != 0)
        return refused(
            Refusal{fill(_("%s (putting %s on the disk)"), {reasonOf(errno), backupName_})});
    if (::renameat(directory_.get(), newName_.c_str(), directory_.get(), entry_.c_str()) != 0)
        return refused(Refusal{reasonOf(errno)});
    newName_.clear();
    // The new file is in place: a directory that fails to reach the disk now may give the old
    // file back after a crash, but it changes nothing that a run can see.
    if (synchroniseDirectory() != 0)
        warnings_.push_back(fill(_("the file was replaced, but its directory could not be put on "
                                   "the disk (%s): after a crash the old file may be back"),
                                 {reasonOf(errno)}));
    held_.reset();
    return std::nullopt;
}

}  // namespace mentry::datafile
