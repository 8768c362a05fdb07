#pragma once
// The file side of output statements. The file channels implement it and console output writes
// through it, so it stands below both of them.
#include <string_view>

namespace mentry::runtime {

class ChannelSink {
  public:
    virtual ~ChannelSink() = default;
    // Raises BadFileNameOrNumber for a channel that is not open; every open channel takes output.
    virtual void checkOutputChannel(int channel) = 0;
    virtual void writeToChannel(int channel, std::string_view bytes) = 0;
};

}  // namespace mentry::runtime
