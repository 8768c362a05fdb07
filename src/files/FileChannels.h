#pragma once
// Files opened on numbered channels for appending, written through output statements, closed.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/ConsoleDevice.h"

namespace mentry {

struct FileChannel;

class FileChannels : public ChannelSink {
public:
    FileChannels();
    ~FileChannels() override;

    void openAppend(std::string_view name, int channel);
    // An empty list closes every open channel; numbers that name no open channel are passed over.
    void closeChannel(const std::vector<int>& channels);
    void closeAllChannels();

    void checkOutputChannel(int channel) override;
    void writeToChannel(int channel, std::string_view bytes) override;

private:
    std::map<int, std::unique_ptr<FileChannel>> open_;
};

}  // namespace mentry
