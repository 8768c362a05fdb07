#pragma once
// src/files/: file names, the host directory and its errors, and the file channels that output
// statements write through (the ChannelSink of runtime/), the lock, and where a file's text ends.
// Stands on runtime and posix only.
// Files opened on numbered channels for appending, written through output statements, closed.
// A run adds whole lines, or nothing: also when the disk fills, the run fails or a signal ends
// the process.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/FileChannel.h"
#include "runtime/ChannelSink.h"

namespace mentry::files {

// How the channels take part in the handling of a signal that ends the process: the entry point
// wires it to the host's signals. The hook is async-signal-safe.
struct SignalHookRegistration {
    using Hook = void (*)(void* context);
    bool (*add)(Hook hook, void* context) = nullptr;
    void (*remove)(Hook hook, void* context) = nullptr;
    // While a file holds bytes of this run not yet on the disk whole, the signals that would
    // end the process without the hook wait (see UndoMark).
    void (*deferEnds)() = nullptr;
    void (*resumeEnds)() = nullptr;
    // A file's lines are on the disk: from then a signal neither undoes them nor tells of a run
    // that wrote nothing.
    void (*linesStand)() = nullptr;
};

class FileChannels : public runtime::ChannelSink {
  public:
    explicit FileChannels(SignalHookRegistration signals = {});
    // Channels still open are written out and closed; failures there are no longer reported.
    ~FileChannels() override;
    FileChannels(const FileChannels&) = delete;
    FileChannels& operator=(const FileChannels&) = delete;

    void openAppend(std::string_view name, int channel);
    // The channel holds everything written to it until its close, and writes it there in one
    // piece: for many lines that go into the file together or not at all.
    void holdUntilClose(int channel);
    // An empty list closes every open channel; numbers that name no open channel are passed over.
    // The bytes of a closed channel are on the disk when it returns.
    void closeChannel(const std::vector<int>& channels);
    // Closes every channel even when one of them fails, then raises the first failure.
    void closeAllChannels();

    void checkOutputChannel(int channel) override;
    void writeToChannel(int channel, std::string_view bytes) override;

    bool isOpen(int channel) const { return open_.contains(channel); }

    // How long a write waits for another program's lock, and what it does between the tries.
    void setLockWait(LockWait wait) { lockWait_ = std::move(wait); }

    // For a process that a signal ends: every file is cut back to where this run began writing
    // it, so that no part of a line stays behind. System calls only; runs inside the handler.
    void undoForSignal() const noexcept;

  private:
    using Table = std::map<int, std::unique_ptr<FileChannel>>;
    static constexpr std::size_t kUndoMarks = 16;

    static void undoHook(void* channels);
    UndoMark* freeMark();
    void raiseIfSameFileOpen(const FileChannel& candidate) const;
    void writeOut(Table::iterator channel);
    void closeOne(Table::iterator channel);

    SignalHookRegistration signals_;
    LockWait lockWait_;
    // A channel beyond the marks still writes, without the signal guard.
    std::array<UndoMark, kUndoMarks> marks_{};
    Table open_;
};

}  // namespace mentry::files
