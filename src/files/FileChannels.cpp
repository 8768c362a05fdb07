#include "files/FileChannels.h"

#include <fcntl.h>
#include <unistd.h>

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

int openHost(const std::string& path, int access) {
    int descriptor;
    do {
        descriptor = ::open(path.c_str(), access | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

// Opens for reading and writing, creating the file empty when it is missing. A file that can be
// opened for writing only is still refused.
int openForAppending(const std::string& path) {
    const int descriptor = openHost(path, O_RDWR);
    if (descriptor >= 0) return descriptor;
    int failure = errno;
    if (failure == EACCES || failure == EPERM) {
        const int writeOnly = openHost(path, O_WRONLY);
        if (writeOnly >= 0) {
            ::close(writeOnly);
            raiseError(errc::PathFileAccessError);
        }
        failure = errno;
    }
    raiseError(errorForFailedOpen(failure));
}

std::unique_ptr<FileChannel> newChannelRecord(int channel, std::string name, int descriptor) {
    try {
        return std::make_unique<FileChannel>(channel, std::move(name), descriptor);
    } catch (const std::bad_alloc&) {
        ::close(descriptor);
        raiseError(errc::OutOfMemory);
    }
}

}  // namespace

FileChannels::FileChannels() = default;

FileChannels::~FileChannels() {
    for (auto& [number, channel] : open_)
        channel->finish();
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

    const int descriptor = openForAppending(host.hostPath(canonical));
    auto record = newChannelRecord(channel, std::move(canonical.text), descriptor);
    if (const ErrorCode error = record->identify()) raiseError(error);
    raiseIfSameFileOpen(*record);
    if (const ErrorCode error = record->findAppendPosition()) raiseError(error);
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
    const ErrorCode error = channel->second->writeOut();
    if (error == 0) return;
    // A full disk ends the channel: what the host stored stays, the rest is lost.
    if (error == errc::DiskFull) open_.erase(channel);
    raiseError(error);
}

void FileChannels::closeOne(Table::iterator channel) {
    const ErrorCode error = channel->second->finish();
    open_.erase(channel);
    if (error != 0) raiseError(error);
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

void FileChannels::finishAllForSignal() noexcept {
    for (auto& [number, channel] : open_)
        channel->finish();
}

void FileChannels::closeAllChannels() {
    ErrorCode firstError = 0;
    while (!open_.empty()) {
        const ErrorCode error = open_.begin()->second->finish();
        open_.erase(open_.begin());
        if (firstError == 0) firstError = error;
    }
    if (firstError != 0) raiseError(firstError);
}

}  // namespace mentry
