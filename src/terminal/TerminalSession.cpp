#include "terminal/TerminalSession.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "terminal/ExitList.h"
#include "terminal/Signals.h"

namespace mentry::terminal {

termios rawSettings(const termios& original) {
    termios raw = original;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

bool TerminalSession::takeKeyboard(int fd, const termios& original) {
    cc_t erase = original.c_cc[VERASE];
    if (erase != _POSIX_VDISABLE && erase != 0) erase_ = static_cast<std::uint8_t>(erase);
    if (!ExitList::process().enterTermios(fd, original, rawSettings(original))) return false;
    // What waits now was typed under the settings before: in cooked mode a whole line counts only
    // after its end, so the count is taken in raw mode, where every byte does.
    int waiting = 0;
    if (::ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0)
        typedBefore_ = static_cast<std::size_t>(waiting);
    enterWasLineFeed_ = (original.c_iflag & ICRNL) != 0 && (original.c_iflag & IGNCR) == 0;
    active_ = true;
    return true;
}

bool TerminalSession::takeScreen(int fd, std::string& opening, bool xterm) {
    ExitList& list = ExitList::process();
    // The sequences that the run changes, each with the one that puts it back. xterm's own mode
    // is saved first and restored at the end, whatever the user had set.
    constexpr std::string_view kModes[][2] = {
        {"\x1b[?7l", "\x1b[?7h"}, {"\x1b[?25l", "\x1b[?25h"}, {"", "\x1b[0 q"}, {"", "\x1b[0m"}};
    constexpr std::string_view kXtermMetaSendsEscape[2] = {"\x1b[?1036s\x1b[?1036h", "\x1b[?1036r"};
    bool ok = true;
    const auto take = [&](std::string_view enter, std::string_view leave) {
        ok = ok && list.registerBytes(fd, enter, leave);
        if (ok) opening += enter;
    };
    for (const auto& [enter, leave] : kModes)
        take(enter, leave);
    if (xterm) take(kXtermMetaSendsEscape[0], kXtermMetaSendsEscape[1]);
    screenFd_ = fd;
    active_ = true;
    return ok;
}

bool TerminalSession::retakeIfGivenBack(bool continued) {
    ExitList& list = ExitList::process();
    if (!active_ || (!continued && list.taken())) return false;
    if (!Signals::inForeground()) {
        // Continued in the background (after a stop that could not give the terminal back, too):
        // the terminal is the shell's until the job is brought to the foreground.
        list.leave();
        Signals::awaitForeground();
    }
    if (list.taken()) return false;
    list.reenter();
    return list.taken();
}

void TerminalSession::setFarewell(std::string_view bytes) {
    if (screenFd_ < 0) return;
    // A signal may cut a sequence of the screen's bytes short: CAN ends it, so that the
    // farewell is read as it is.
    std::string farewell = bytes.empty() ? std::string{} : "\x18" + std::string(bytes);
    ExitList::process().setFarewell(screenFd_, farewell);
}

void TerminalSession::giveBack() {
    ExitList::process().release();
    active_ = false;
}

}  // namespace mentry::terminal
