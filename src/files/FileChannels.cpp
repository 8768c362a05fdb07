#include "files/FileChannels.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "files/FileChannel.h"
#include "files/FileName.h"
#include "files/FileReasons.h"
#include "files/HostDirectory.h"
#include "files/HostErrors.h"
#include "runtime/RaiseError.h"

namespace mentry::files {

using runtime::raiseError;
using runtime::raiseHostError;

namespace {

constexpr int kLowestChannel = 1;
constexpr int kHighestChannel = 255;

bool isChannelNumber(int channel) {
    return channel >= kLowestChannel && channel <= kHighestChannel;
}

[[noreturn]] void raiseFailure(ChannelFailure failure) {
    raiseHostError(failure.code, failure.hostError, failure.reason);
}

// Opens for reading and writing, creating the file empty when it is missing. A file that can be
// opened for writing only is still refused. The path is relative to the current directory, so
// directories above it need not be searchable.
OpenedHostFile openForAppending(const HostLocation& location, const CanonicalName& name,
                                const HostDirectory& host) {
    OpenedHostFile file = openNamedEntry(location, O_RDWR);
    if (file.descriptor.isOpen()) return file;
    // A current directory that is gone (removed, say) is the drive's absence, as it is for a name
    // that climbs above it.
    if (name.belowCurrentDirectory && !host.currentDirectory(name.drive)) {
        raiseError(runtime::errc::DeviceUnavailable);
    }
    int failure = file.hostError;
    if (failure == EACCES || failure == EPERM) {
        OpenedHostFile writeOnly = openNamedEntry(location, O_WRONLY);
        if (writeOnly.descriptor.isOpen()) {
            writeOnly.descriptor.reset();
            raiseHostError(runtime::errc::PathFileAccessError, failure);
        }
        failure = writeOnly.hostError;
    }
    // A socket, or a device with nothing behind it (/dev/tty without a controlling terminal):
    // there is a name, but no file that could keep a line.
    if (failure == ENXIO) raiseHostError(runtime::errc::PathFileAccessError, 0, kNotARegularFile);
    raiseHostError(errorForFailedOpen(failure), failure);
}

// The canonical name of a typed one; a name in or below the current directory is found without
// it, so that the usual open never asks the host for its current directory.
CanonicalName canonicalNameOf(std::string_view name, const HostDirectory& host) {
    if (auto below = canonicalBelowCurrentDirectory(name, HostDirectory::kDrive)) return *below;
    return canonicalFileName(name, HostDirectory::kDrive,
                             [&host](char drive) { return host.currentDirectory(drive); });
}

// Whether two canonical names are one; the current directory is asked for only when one of them
// was found below it and the other was not.
bool sameName(const CanonicalName& one, const CanonicalName& other, const HostDirectory& host) {
    if (one.belowCurrentDirectory == other.belowCurrentDirectory) return one.text == other.text;
    const auto current = host.currentDirectory(HostDirectory::kDrive);
    if (!current) raiseError(runtime::errc::DeviceUnavailable);
    return canonicalUnder(one, *current).text == canonicalUnder(other, *current).text;
}

std::unique_ptr<FileChannel> newChannelRecord(CanonicalName name, HostLocation location,
                                              OpenedHostFile file, UndoMark* mark) {
    // Without the memory for the record, `file` still holds the descriptor, and closes it.
    try {
        return std::make_unique<FileChannel>(std::move(name), std::move(location), std::move(file),
                                             mark);
    } catch (const std::bad_alloc&) {
        raiseError(runtime::errc::OutOfMemory);
    }
}

}  // namespace

FileChannels::FileChannels(SignalHookRegistration signals) : signals_(signals) {
    if (signals_.add != nullptr) signals_.add(&FileChannels::undoHook, this);
    for (UndoMark& mark : marks_) {
        mark.deferEnds = signals_.deferEnds;
        mark.resumeEnds = signals_.resumeEnds;
        mark.linesStand = signals_.linesStand;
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
            return open.second->usesMark(&mark);
        });
        if (!taken) return &mark;
    }
    return nullptr;
}

void FileChannels::openAppend(std::string_view name, int channel) {
    if (name.empty()) raiseError(runtime::errc::BadFileNameOrNumber);
    const HostDirectory host;
    const bool device = isDeviceName(name);
    CanonicalName canonical;
    if (!device) canonical = canonicalNameOf(name, host);
    if (!isChannelNumber(channel)) raiseError(runtime::errc::BadFileNameOrNumber);
    if (open_.contains(channel)) raiseError(runtime::errc::FileAlreadyOpen);
    if (device) raiseError(runtime::errc::DeviceUnavailable);  // no device channels in this system
    for (const auto& [number, open] : open_) {
        if (sameName(open->canonicalName(), canonical, host))
            raiseError(runtime::errc::FileAlreadyOpen);
    }

    HostLocation location = host.location(canonical);
    OpenedHostFile file = openForAppending(location, canonical, host);
    auto record =
        newChannelRecord(std::move(canonical), std::move(location), std::move(file), freeMark());
    if (const ChannelFailure failure = record->prepare()) raiseFailure(failure);
    raiseIfSameFileOpen(*record);
    open_.emplace(channel, std::move(record));
}

// Two names can reach one file (links, or names the rules tell apart but the host does not);
// appending through both would overwrite one line with the other.
void FileChannels::raiseIfSameFileOpen(const FileChannel& candidate) const {
    for (const auto& [number, open] : open_) {
        if (open->sameFileAs(candidate)) raiseError(runtime::errc::FileAlreadyOpen);
    }
}

void FileChannels::holdUntilClose(int channel) {
    const auto found = open_.find(channel);
    if (found == open_.end()) raiseError(runtime::errc::BadFileNameOrNumber);
    found->second->holdUntilClose();
}

void FileChannels::checkOutputChannel(int channel) {
    if (!open_.contains(channel)) raiseError(runtime::errc::BadFileNameOrNumber);
}

void FileChannels::writeToChannel(int channel, std::string_view bytes) {
    auto found = open_.find(channel);
    if (found == open_.end()) raiseError(runtime::errc::BadFileNameOrNumber);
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
    if (failure.code == runtime::errc::DiskFull) open_.erase(channel);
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

}  // namespace mentry::files
