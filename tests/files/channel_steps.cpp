// The channel steps of a fault test, run under the system call tracer that injects the faults:
// MONSTERS.DAT in the current directory opened on channel 1, one write of a long text that
// reaches the file in pieces, then the close. Prints what each step raised (0 for nothing) and
// whether the channel is still open after it.
#include <cstdio>
#include <string>

#include "files/FileChannels.h"
#include "runtime/RaiseError.h"

namespace {

template <class Step>
int raisedBy(Step&& step) {
    try {
        step();
    } catch (const mentry::runtime::RaisedError& error) {
        return error.code;
    }
    return 0;
}

}  // namespace

int main() {
    mentry::files::FileChannels channels;
    if (const int code = raisedBy([&] { channels.openAppend("MONSTERS.DAT", 1); })) {
        std::printf("open %d\n", code);
        return 1;
    }
    // The buffer holds 512 bytes: the first piece written out is the short first line, the
    // second the long one after it.
    const std::string text = "L\r\n" + std::string(600, 'x') + "\r\n" + std::string(420, 'y');
    const int written = raisedBy([&] { channels.writeToChannel(1, text); });
    std::printf("write %d open %d\n", written, int(channels.isOpen(1)));
    const int closed = raisedBy([&] { channels.closeChannel({1}); });
    std::printf("close %d open %d\n", closed, int(channels.isOpen(1)));
    return 0;
}
