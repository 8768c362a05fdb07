#pragma once
// src/files/: file names, the host directory and its errors, and the file channels that output
// statements write through (the ChannelSink of runtime/). Stands on numtext and runtime only.
// Files opened on numbered channels for appending, written through output statements, closed.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ChannelSink.h"

namespace mentry {

struct FileChannel;

class FileChannels : public ChannelSink {
  public:
    FileChannels();
    // Channels still open are written out and closed; failures there are no longer reported.
    ~FileChannels() override;

    void openAppend(std::string_view name, int channel);
    // An empty list closes every open channel; numbers that name no open channel are passed over.
    // The bytes of a closed channel are on the disk when it returns.
    void closeChannel(const std::vector<int>& channels);
    // Closes every channel even when one of them fails, then raises the first failure.
    void closeAllChannels();

    void checkOutputChannel(int channel) override;
    void writeToChannel(int channel, std::string_view bytes) override;

    bool isOpen(int channel) const { return open_.contains(channel); }

    // For a process that a signal ends: every buffer reaches its file and the files are closed,
    // using system calls only (no allocation), so it may run inside a signal handler. Nothing
    // else is added to the files.
    void finishAllForSignal() noexcept;

  private:
    using Table = std::map<int, std::unique_ptr<FileChannel>>;

    void raiseIfSameFileOpen(const FileChannel& candidate) const;
    void writeOut(Table::iterator channel);
    void closeOne(Table::iterator channel);

    Table open_;
};

}  // namespace mentry
