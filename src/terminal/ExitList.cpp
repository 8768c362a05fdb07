#include "terminal/ExitList.h"

#include <cerrno>
#include <cstring>

#include <sys/ioctl.h>
#include <unistd.h>

#include "posix/HeldSignals.h"
#include "posix/Retry.h"
#include "posix/WriteAll.h"

namespace mentry::terminal {

namespace {

// Constant-initialised, so a handler can reach it at any moment of the run.
constinit ExitList theProcessList;

// The settings take effect once the output written so far has gone out. On Linux the settings
// go straight to the terminal, whose own layout the C library's termios begins with on these
// machines: its tcsetattr would read them back before and after.
void setTermios(int fd, const termios& settings) {
    int result;
#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
    MENTRY_RETRY(result, ::ioctl(fd, TCSETSW, &settings));
#else
    MENTRY_RETRY(result, ::tcsetattr(fd, TCSADRAIN, &settings));
#endif
}

}  // namespace

ExitList& ExitList::process() {
    return theProcessList;
}

bool ExitList::enterBytes(int fd, std::string_view enter, std::string_view leave) {
    if (!registerBytes(fd, enter, leave)) return false;
    apply(entries_[count_ - 1], true);
    return true;
}

bool ExitList::registerBytes(int fd, std::string_view enter, std::string_view leave) {
    if (count_ >= kCapacity || enter.size() > kMaxBytes || leave.size() > kMaxBytes) return false;
    Entry& entry = entries_[count_];
    entry = Entry{};
    entry.fd = fd;
    std::memcpy(entry.enter, enter.data(), enter.size());
    entry.enterSize = enter.size();
    std::memcpy(entry.leave, leave.data(), leave.size());
    entry.leaveSize = leave.size();
    // Only now may a handler undo it. A list given back meanwhile (a stop that did not happen)
    // stays given back: taking it again writes these bytes with the rest.
    if (count_ == 0) taken_ = 1;
    count_ = count_ + 1;
    return true;
}

bool ExitList::enterTermios(int fd, const termios& before, const termios& during) {
    if (count_ >= kCapacity) return false;
    Entry& entry = entries_[count_];
    entry = Entry{};
    entry.isTermios = true;
    entry.fd = fd;
    entry.before = before;
    entry.during = during;
    const bool givenBack = count_ > 0 && !taken_;
    if (count_ == 0) taken_ = 1;
    count_ = count_ + 1;  // registered before the switch: a signal in between still undoes it
    // On a list given back the setting waits for the list to be taken again.
    if (!givenBack) apply(entry, true);
    return true;
}

bool ExitList::setFarewell(int fd, std::string_view bytes) {
    if (bytes.size() > kMaxBytes) return false;
    int spare = 1 - farewellIndex_;
    std::memcpy(farewells_[spare].bytes, bytes.data(), bytes.size());
    farewells_[spare].size = bytes.size();
    farewellFd_ = fd;
    farewellIndex_ = spare;
    return true;
}

void ExitList::leave() {
    // Given back already: no signals are held for nothing. A continue that takes the terminal
    // again right after this look would take it right after a held look as well.
    if (!taken_) return;
    posix::HeldSignals held;
    leaveHeld();
}

void ExitList::leaveHeld() {
    if (!taken_) return;
    const Farewell& farewell = farewells_[farewellIndex_];
    if (farewellFd_ >= 0)
        posix::writeAll(farewellFd_, std::string_view(farewell.bytes, farewell.size));
    for (int i = count_ - 1; i >= 0; --i)
        apply(entries_[i], false);
    // Given back only once it all is: a fault of the program's own while it writes (which no
    // mask holds) still finds it all to undo.
    taken_ = 0;
}

void ExitList::reenter() {
    posix::HeldSignals held;
    if (taken_ || released_ || count_ == 0) return;
    taken_ = 1;
    for (int i = 0; i < count_; ++i)
        apply(entries_[i], true);
}

void ExitList::release() {
    // First: a continue that comes after this never takes the terminal again.
    released_ = 1;
    // Nothing taken and nothing to undo (a run without a terminal, or the second release at the
    // exit): the end holds no signals for it.
    if (!taken_ && count_ == 0) {
        farewellFd_ = -1;
        return;
    }
    // One mask for the whole end: the farewell, every setting undone, the list emptied.
    posix::HeldSignals held;
    leaveHeld();
    count_ = 0;
    farewellFd_ = -1;
}

void ExitList::apply(const Entry& entry, bool entering) {
    int savedErrno = errno;  // handlers must not disturb the interrupted code's errno
    if (entry.isTermios) {
        setTermios(entry.fd, entering ? entry.during : entry.before);
    } else if (entering) {
        posix::writeAll(entry.fd, std::string_view(entry.enter, entry.enterSize));
    } else {
        posix::writeAll(entry.fd, std::string_view(entry.leave, entry.leaveSize));
    }
    errno = savedErrno;
}

}  // namespace mentry::terminal
