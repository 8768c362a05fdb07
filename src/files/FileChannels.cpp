#include "files/FileChannels.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "files/FileChannel.h"
#include "files/FileName.h"
#include "files/HostDirectory.h"
#include "files/HostErrors.h"
#include "runtime/RaiseError.h"

namespace mentry {
namespace {

constexpr int kLowestChannel = 1;
constexpr int kHighestChannel = 255;

bool isChannelNumber(int channel) {
    return channel >= kLowestChannel && channel <= kHighestChannel;
}

[[noreturn]] void raiseFailure(ChannelFailure failure) {
    raiseHostError(failure.code, failure.hostError);
}

int openHost(const std::string& path, int access) {
    int descriptor;
    do {
        descriptor = ::open(path.c_str(), access | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

// Opens for reading and writing, creating the file empty when it is missing. A file that can be
// opened for writing only is still refused. The path is relative to the current directory, so
// directories above it need not be searchable.
int openForAppending(const std::string& path) {
    const int descriptor = openHost(path, O_RDWR);
    if (descriptor >= 0) return descriptor;
    int failure = errno;
    if (failure == EACCES || failure == EPERM) {
        const int writeOnly = openHost(path, O_WRONLY);
        if (writeOnly >= 0) {
            ::close(writeOnly);
            raiseHostError(errc::PathFileAccessError, failure);
        }
        failure = errno;
    }
    raiseHostError(errorForFailedOpen(failure), failure);
}

std::unique_ptr<FileChannel> newChannelRecord(int channel, std::string name, std::string path,
                                              int descriptor, UndoMark* mark) {
    try {
        return std::make_unique<FileChannel>(channel, std::move(name), std::move(path), descriptor,
                                             mark);
    } catch (const std::bad_alloc&) {
        ::close(descriptor);
        raiseError(errc::OutOfMemory);
    }
}

}  // namespace

FileChannels::FileChannels(SignalHookRegistration signals) : signals_(signals) {
    if (signals_.add != nullptr) signals_.add(&FileChannels::undoHook, this);
    for (UndoMark& mark : marks_) {
        mark.deferEnds = signals_.deferEnds;
        mark.resumeEnds = signals_.resumeEnds;
    }
}

FileChannels::~FileChannels() {
    // Nothing may end the run from here: the wait for a lock has no break key.
    const LockWait quiet{lockWait_.bound, {}};
    for (auto& [number, channel] : open_)
        channel->finish(quiet);
    open_.clear();
    if (signals_.remove != nullptr) signals_.remove(&FileChannels::undoHook, this);
}

void FileChannels::undoHook(void* channels) {
    static_cast<const FileChannels*>(channels)->undoForSignal();
}

void FileChannels::undoForSignal() const noexcept {
    for (const UndoMark& mark : marks_)
        mark.undo();
}

UndoMark* FileChannels::freeMark() {
    for (UndoMark& mark : marks_) {
        const bool taken = std::any_of(open_.begin(), open_.end(), [&mark](const auto& open) {
            return open.second->mark == &mark;
        });
        if (!taken) return &mark;
    }
    return nullptr;
}

void FileChannels::openAppend(std::string_view name, int channel) {
    if (name.empty()) raiseError(errc::BadFileNameOrNumber);
    const HostDirectory host;
    const bool device = isDeviceName(name);
    CanonicalName canonical;
    if (!device) {
        canonical = canonicalFileName(name, HostDirectory::kDrive,
                                      [&host](char drive) { return host.currentDirectory(drive); });
    }
    if (!isChannelNumber(channel)) raiseError(errc::BadFileNameOrNumber);
    if (open_.contains(channel)) raiseError(errc::FileAlreadyOpen);
    if (device) raiseError(errc::DeviceUnavailable);  // no device channels in this system
    for (const auto& [number, open] : open_) {
        if (open->canonicalName == canonical.text) raiseError(errc::FileAlreadyOpen);
    }

    std::string path = host.hostPath(canonical);
    const int descriptor = openForAppending(path);
    auto record = newChannelRecord(channel, std::move(canonical.text), std::move(path), descriptor,
                                   freeMark());
    if (const ChannelFailure failure = record->prepare()) raiseFailure(failure);
    raiseIfSameFileOpen(*record);
    open_.emplace(channel, std::move(record));
}

// Two names can reach one file (links, or names the rules tell apart but the host does not);
// appending through both would overwrite one line with the other.
void FileChannels::raiseIfSameFileOpen(const FileChannel& candidate) const {
    for (const auto& [number, open] : open_) {
        if (open->device == candidate.device && open->inode == candidate.inode) {
            raiseError(errc::FileAlreadyOpen);
        }
    }
}

void FileChannels::checkOutputChannel(int channel) {
    const auto found = open_.find(channel);
    if (found == open_.end()) raiseError(errc::BadFileNameOrNumber);
    if (found->second->mode != ChannelMode::Append) raiseError(errc::BadFileMode);
}

void FileChannels::writeToChannel(int channel, std::string_view bytes) {
    auto found = open_.find(channel);
    if (found == open_.end()) raiseError(errc::BadFileNameOrNumber);
    while (!bytes.empty()) {
        // The buffer is written out when a byte arrives for a full buffer, not when it fills.
        if (found->second->bufferFull()) writeOut(found);
        bytes.remove_prefix(found->second->take(bytes));
    }
}

void FileChannels::writeOut(Table::iterator channel) {
    const ChannelFailure failure = channel->second->writeOut(lockWait_);
    if (!failure) return;
    // A full disk ends the channel; the file is as it was before the channel wrote to it.
    if (failure.code == errc::DiskFull) open_.erase(channel);
    raiseFailure(failure);
}

void FileChannels::closeOne(Table::iterator channel) {
    const ChannelFailure failure = channel->second->finish(lockWait_);
    open_.erase(channel);
    if (failure) raiseFailure(failure);
}

void FileChannels::closeChannel(const std::vector<int>& channels) {
    if (channels.empty()) {
        closeAllChannels();
        return;
    }
    for (int number : channels) {
        const auto found = open_.find(number);
        if (found != open_.end()) closeOne(found);
    }
}

void FileChannels::closeAllChannels() {
    ChannelFailure first;
    while (!open_.empty()) {
        const ChannelFailure failure = open_.begin()->second->finish(lockWait_);
        open_.erase(open_.begin());
        if (!first) first = failure;
    }
    if (first) raiseFailure(first);
}

}  // namespace mentry
