#include "datafile/DataFileReplacement.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "datafile/DataFileName.h"
#include "files/FileLock.h"
#include "files/FileReasons.h"
#include "posix/HeldSignals.h"
#include "posix/ReadAt.h"
#include "posix/StandardDescriptors.h"
#include "posix/Synchronise.h"
#include "posix/WriteAll.h"

namespace mentry::datafile {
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

DataFileReplacement::~DataFileReplacement() = default;

std::optional<Refusal> DataFileReplacement::open() {
    name_ = findDataFile();
    if (auto refusal = findDirectory()) return refusal;
    if (auto refusal = openLocked()) return refusal;
    return readAll();
}

// A symbolic link is followed: the file it names is replaced in its own directory, and the link
// keeps naming it.
std::optional<Refusal> DataFileReplacement::findDirectory() {
    struct stat link {};
    if (::lstat(name_.c_str(), &link) != 0)
        return Refusal{reasonOf(errno) + "; nothing was created"};
    std::string directory = ".";
    entry_ = name_;
    if (S_ISLNK(link.st_mode)) {
        char* resolved = ::realpath(name_.c_str(), nullptr);
        if (resolved == nullptr) return Refusal{reasonOf(errno) + " (where the link points)"};
        const std::string target = resolved;
        std::free(resolved);
        const std::size_t slash = target.rfind('/');
        directory = slash == 0 ? "/" : target.substr(0, slash);
        entry_ = target.substr(slash + 1);
    }
    backupName_ = backupNameFor(entry_);
    directory_.reset(posix::awayFromStandardDescriptors(
        ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)));
    if (!directory_.isOpen()) return Refusal{reasonOf(errno) + " (its directory)"};
    return std::nullopt;
}

std::optional<Refusal> DataFileReplacement::openLocked() {
    const auto until = std::chrono::steady_clock::now() + lockBound_;
    for (;;) {
        // Without O_NONBLOCK a FIFO of that name would wait for a reader.
        file_.reset(posix::awayFromStandardDescriptors(
            ::openat(directory_.get(), entry_.c_str(),
                     O_RDWR | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC)));
        if (!file_.isOpen()) {
            const int error = errno;
            if (error == EISDIR) return Refusal{kNotARegularFile};
            if ((error == EACCES || error == EPERM) &&
                ::faccessat(directory_.get(), entry_.c_str(), R_OK, AT_EACCESS) == 0)
                return Refusal{reasonOf(error) + ": the file may be read but not changed"};
            if (error == EROFS) return Refusal{reasonOf(error) + ": the file cannot be changed"};
            return Refusal{reasonOf(error)};
        }
        if (::fstat(file_.get(), &status_) != 0) return Refusal{reasonOf(errno)};
        if (!S_ISREG(status_.st_mode)) return Refusal{kNotARegularFile};
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(std::max(
            until - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration{}));
        const NamedLock lock = lockAsNamed(
            file_.get(), {status_.st_dev, status_.st_ino}, LockKind::Exclusive, {left, {}},
            [this](struct stat& named) {
                return ::fstatat(directory_.get(), entry_.c_str(), &named, AT_SYMLINK_NOFOLLOW);
            });
        if (lock.failure)
            return Refusal{std::string(kLockedByAnotherProgram) + " for more than " +
                           std::to_string(lockBound_.count() / 1000) + " seconds; try again later"};
        if (lock.name == NameHolds::Unknown) return Refusal{reasonOf(lock.hostError)};
        if (lock.name == NameHolds::TheLockedFile) return std::nullopt;
        file_.reset();
    }
}

std::optional<Refusal> DataFileReplacement::readAll() {
    char buffer[65536];
    for (std::size_t at = 0;;) {
        const long got = posix::readAt(file_.get(), at, buffer, sizeof buffer);
        if (got < 0) return Refusal{reasonOf(errno)};
        bytes_.append(buffer, std::size_t(got));
        if (std::size_t(got) < sizeof buffer) return std::nullopt;
        at += std::size_t(got);
    }
}

std::optional<Refusal> DataFileReplacement::checkReplaceable() const {
    if (::faccessat(directory_.get(), ".", W_OK | X_OK, AT_EACCESS) != 0) {
        const int error = errno;
        if (error == EROFS) return Refusal{reasonOf(error) + ": the file cannot be replaced there"};
        return Refusal{"the directory is read-only for this user (" + reasonOf(error) +
                       "): the file cannot be replaced there"};
    }
    // In a directory that keeps its files to their owners (/tmp, say), only the owner of the
    // file or of the directory may replace it.
    struct stat directory {};
    if (::fstat(directory_.get(), &directory) != 0) return Refusal{reasonOf(errno)};
    const uid_t user = ::geteuid();
    if ((directory.st_mode & S_ISVTX) != 0 && user != 0 && user != status_.st_uid &&
        user != directory.st_uid)
        return Refusal{reasonOf(EPERM) +
                       ": the file belongs to another user in a directory "
                       "that only lets owners replace their files"};
    return std::nullopt;
}

std::optional<Refusal> DataFileReplacement::writeAndRename(std::string_view bytes,
                                                           const std::string& target) {
    std::string temporary;
    posix::FileDescriptor file;
    for (int attempt = 0; attempt < kNameTries && !file.isOpen(); ++attempt) {
        temporary = temporaryName(target);
        file.reset(posix::awayFromStandardDescriptors(
            ::openat(directory_.get(), temporary.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600)));
        if (!file.isOpen() && errno != EEXIST) break;
    }
    if (!file.isOpen()) return Refusal{reasonOf(errno) + " (a new file beside it)"};
    auto failed = [&](int error) {
        file.reset();
        ::unlinkat(directory_.get(), temporary.c_str(), 0);
        return Refusal{reasonOf(error)};
    };
    // The old file's owner, before the mode, which a change of owner would strip of its set-id
    // bits. Only root may give a file away: for anyone else the new file stays the user's own.
    struct stat created {};
    if (::fstat(file.get(), &created) == 0 &&
        (created.st_uid != status_.st_uid || created.st_gid != status_.st_gid)) {
        const int given = ::fchown(file.get(), status_.st_uid, status_.st_gid);
        static_cast<void>(given);
    }
    if (::fchmod(file.get(), status_.st_mode & 07777) != 0) return failed(errno);
    errno = 0;
    if (!posix::writeAll(file.get(), bytes))
        return failed(errno != 0 ? errno : ENOSPC);  // 0: nothing taken
    if (posix::synchronise(file.get()) != 0) return failed(errno);
    if (file.close() != 0) return failed(errno);
    if (::renameat(directory_.get(), temporary.c_str(), directory_.get(), target.c_str()) != 0)
        return failed(errno);
    return std::nullopt;
}

std::optional<Refusal> DataFileReplacement::replaceLine(const LineSpan& line,
                                                        std::string_view replacement) {
    // A file-size limit is a full disk, reported as such, not the end of the process.
    ::signal(SIGXFSZ, SIG_IGN);
    const posix::HeldSignals held;
    if (auto refusal = writeAndRename(bytes_, backupName_))
        return Refusal{refusal->reason + " (writing " + backupName_ + ")"};
    // The backup's name on the disk before the file is replaced: a crash between the two renames
    // then never keeps the new file without the old one's copy.
    if (posix::synchronise(directory_.get()) != 0 && errno != EINVAL)
        return Refusal{reasonOf(errno) + " (putting " + backupName_ + " on the disk)"};
    const std::string_view old = bytes_;
    const std::string bytes = std::string(old.substr(0, line.begin)) + std::string(replacement) +
                              std::string(old.substr(line.end));
    if (auto refusal = writeAndRename(bytes, entry_)) return refusal;
    if (posix::synchronise(directory_.get()) != 0 && errno != EINVAL)
        return Refusal{"the file was replaced, but the directory could not be put on the disk (" +
                           reasonOf(errno) + ")",
                       true};
    return std::nullopt;
}

}  // namespace mentry::datafile
