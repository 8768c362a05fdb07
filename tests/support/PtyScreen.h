#pragma once
// A child program on a pseudo-terminal whose output is rendered by libvterm, so a test can look at
// the screen the user would see, type keys, resize the window and check the terminal afterwards.
#include <sys/types.h>
#include <termios.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/ModeTracker.h"

namespace mentry::test {

struct PtyOptions {
    int rows = 25, columns = 80;
    // Extra or overriding "NAME=VALUE"; a bare "NAME" removes the variable. The default
    // environment is the inherited one with TERM=xterm-256color, COLORTERM, XTERM_VERSION and TMUX
    // unset, LANG/LC_ALL=C.UTF-8 and no LANGUAGE.
    std::vector<std::string> env{};
    std::string workDir{};       // empty: the current directory
    std::string stdinFile{};     // non-empty: the child's stdin is this file instead of the pty
    bool stdinFromPipe = false;  // the child's stdin is a pipe that sendInput() writes to
    bool stdoutToPipe = false;   // the child's stdout is a pipe collected in output()
    // The terminal's own echo before the child starts (and so after it gives the terminal back):
    // off for tests that may still be typing when the child ends, so that the terminal does not
    // echo those keys onto the screen.
    bool echo = true;
    // Typed before the child starts: the terminal's cooked mode takes these bytes in (and echoes
    // them) before the program can switch it to raw mode.
    std::string typedBefore{};
    // Signals the child starts with blocked, and with ignored, as a parent may leave them.
    std::vector<int> blockedSignals{};
    std::vector<int> ignoredSignals{};
};

struct ScreenCell {
    // UTF-8 of the cell's character, " " for empty, "" for the right half of a wide character.
    std::string text;
    bool fgDefault = true, bgDefault = true;  // colour is the terminal default
    int fgIndex = -1, bgIndex = -1;  // palette index 0-255 when the program used one, else -1
    std::uint8_t fgR = 0, fgG = 0, fgB = 0, bgR = 0, bgG = 0, bgB = 0;  // resolved RGB
    bool blink = false, bold = false, reverse = false, underline = false;
};

struct CursorState {
    int row = 1, column = 1;  // 1-based
    bool visible = true;
    int shape = 1;  // VTERM_PROP_CURSORSHAPE_*
    bool blinking = true;
};

class PtyScreen {
  public:
    explicit PtyScreen(const std::vector<std::string>& argv, PtyOptions options = {});
    ~PtyScreen();  // kills a child still running, reaps it
    PtyScreen(const PtyScreen&) = delete;
    PtyScreen& operator=(const PtyScreen&) = delete;

    void send(std::string_view bytes);  // to the pty master (keys)
    // With stdinFromPipe: bytes into the child's standard input, and the end of that input.
    void sendInput(std::string_view bytes);
    void closeInput();
    // Keys far more than the terminal's buffer holds: written as the child reads them, while its
    // output is read meanwhile, so that neither side waits for the other.
    void sendPumping(std::string_view bytes);
    void pump(int ms);  // read output for ms milliseconds
    bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000);  // pumps meanwhile
    bool waitForText(std::string_view utf8, int timeoutMs = 5000);  // anywhere on screen
    // Pumps until the child has written nothing for quietMs (or has exited and been drained);
    // false when it still writes at the timeout.
    bool waitQuiet(int quietMs = 100, int timeoutMs = 5000);

    std::string rowText(int row) const;          // 1-based, UTF-8, trailing blanks trimmed
    std::string screenText() const;              // all rows joined with '\n'
    ScreenCell cell(int row, int column) const;  // 1-based
    CursorState cursor() const { return cursor_; }
    int rows() const { return rows_; }
    int columns() const { return columns_; }

    // Exit code; 128+signal when killed by a signal; -1 on timeout. Drains the output after the
    // exit, so the screen and output() are complete when it returns.
    int waitExit(int timeoutMs = 10000);
    bool exited() const { return exited_; }

    const std::string& output() const { return options_.stdoutToPipe ? pipeOutput_ : ptyOutput_; }
    const std::string& ptyOutput() const { return ptyOutput_; }

    // After exit: the pty's termios (lflag/iflag/oflag/cflag, cc) equal the state before the child
    // started, and the last mode sequences leave the cursor visible and autowrap on.
    bool terminalRestored() const;
    bool termiosRestored() const;
    const ModeTracker& modes() const { return modes_; }

    void resize(int rows, int columns);  // TIOCSWINSZ + libvterm resize (child gets SIGWINCH)
    void signal(int sig);                // kill(child, sig)
    // The terminal goes away: the master side is closed, as when a terminal window is closed.
    // The screen keeps what it showed.
    void hangUp();
    pid_t pid() const { return pid_; }

  private:
    struct Terminal;  // libvterm objects and their callbacks

    void openPty();
    std::string slaveName() const;
    void startChild(const std::vector<std::string>& argv);
    bool readAvailable(int timeoutMs);  // one poll; true when something was read
    void feed(const char* bytes, std::size_t size);
    bool reap(bool wait);
    void drainAfterExit();

    PtyOptions options_;
    int rows_, columns_;
    int master_ = -1;
    int slave_ = -1;  // kept open so the pty and its settings outlive the child
    int pipeRead_ = -1;
    int inputWrite_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    int exitCode_ = -1;
    termios before_{};
    std::string ptyOutput_;
    std::string pipeOutput_;
    ModeTracker modes_;
    CursorState cursor_;
    std::unique_ptr<Terminal> terminal_;
};

}  // namespace mentry::test
