/*
 * Runs a child on a pseudo-terminal and plays the terminal for it. Nothing is read in the
 * background: the screen, the cursor and the collected output advance only while a waiting or
 * pumping method calls readAvailable(), which hands terminal bytes to feed() and from there to the
 * mode tracker and libvterm. libvterm reports cursor changes and query answers through callbacks
 * that hold a pointer to the object. The child's end is noticed by reap(), after which
 * drainAfterExit() collects the last output.
 */
#include "support/PtyScreen.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "support/ChildProcess.h"

namespace mentry::test {
namespace {

// Reads errno, so it must be called before anything else can change it.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Continues after partial writes and EINTR; another error ends it quietly with the rest unsent. A
// descriptor of -1 is such an error, so send() does nothing after hangUp().
void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Encodes one code point in one to four bytes: U+2588 takes the third branch and becomes E2 96 88.
void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Compares field by field, because a memcmp of the whole struct would also count padding and
// fields outside this check.
bool sameTermios(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// In the forked child before its exec: the terminal as its controlling one, its standard input and
// output as the options say, its directory and its signals. Ends the child with 126 on a failure.
void prepareChild(const PtyOptions& options, const char* slave, int inputRead, int outputWrite) {
    if (!attachToTerminal(slave)) _exit(126);
    if (!options.stdinFile.empty()) {
        const int in = open(options.stdinFile.c_str(), O_RDONLY);
        if (in < 0) _exit(126);
        dup2(in, STDIN_FILENO);
        close(in);
    }
    // Comes after the file, so the pipe wins when both are set. A descriptor of -1 means that the
    // option is off.
    if (inputRead >= 0) dup2(inputRead, STDIN_FILENO);
    if (outputWrite >= 0) dup2(outputWrite, STDOUT_FILENO);
    if (!options.workDir.empty() && chdir(options.workDir.c_str()) != 0) _exit(126);
    resetSignalsForExec();
    // Ignored signals and the blocked mask survive exec, so the program starts with them. They are
    // set last so that the reset before them cannot undo them.
    for (int sig : options.ignoredSignals)
        ::signal(sig, SIG_IGN);
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int sig : options.blockedSignals)
        sigaddset(&blocked, sig);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
}

// The continuation cell right of a double-width character.
constexpr std::uint32_t kWideContinuation = static_cast<std::uint32_t>(-1);

}  // namespace

// libvterm keeps a pointer to the callbacks struct, so it has to live as long as the screen.
// vterm_free() releases the screen along with the terminal.
struct PtyScreen::Terminal {
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    VTermScreenCallbacks callbacks{};

    ~Terminal() {
        if (vt != nullptr) vterm_free(vt);
    }
};

// The emulator is complete before the child starts, so the first bytes read already find a screen
// of the right size and its callbacks.
PtyScreen::PtyScreen(const std::vector<std::string>& argv, PtyOptions options)
    : options_(std::move(options)), rows_(options_.rows), columns_(options_.columns) {
    terminal_ = std::make_unique<Terminal>();
    Terminal& t = *terminal_;
    t.vt = vterm_new(rows_, columns_);
    vterm_set_utf8(t.vt, 1);
    // Answers to the program's queries go back to it as if typed.
    vterm_output_set_callback(
        t.vt,
        [](const char* s, std::size_t len, void* user) {
            auto* self = static_cast<PtyScreen*>(user);
            // The master is -1 after hangUp(), when there is nobody left to answer.
            if (self->master_ >= 0) writeAll(self->master_, std::string_view(s, len));
        },
        this);
    t.screen = vterm_obtain_screen(t.vt);
    // libvterm counts from 0 and CursorState from 1: its position 0,0 is stored as row 1, column
    // 1.
    t.callbacks.movecursor = [](VTermPos pos, VTermPos, int, void* user) {
        auto* self = static_cast<PtyScreen*>(user);
        self->cursor_.row = pos.row + 1;
        self->cursor_.column = pos.col + 1;
        return 1;
    };
    t.callbacks.settermprop = [](VTermProp prop, VTermValue* val, void* user) {
        auto* self = static_cast<PtyScreen*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_.visible = val->boolean != 0;
        if (prop == VTERM_PROP_CURSORBLINK) self->cursor_.blinking = val->boolean != 0;
        if (prop == VTERM_PROP_CURSORSHAPE) self->cursor_.shape = val->number;
        return 1;
    };
    vterm_screen_set_callbacks(t.screen, &t.callbacks, this);
    // The reset follows the callbacks so that the initial cursor properties reach cursor_ too.
    vterm_screen_reset(t.screen, 1);

    openPty();
    startChild(argv);
}

PtyScreen::~PtyScreen() {
    if (pid_ > 0 && !exited_) {
        // The child leads its own process group once it has started: that ends whatever it
        // started too; the direct kill covers a child not yet that far.
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
        // Waits without a time limit, which SIGKILL keeps short, and leaves no zombie behind.
        reap(true);
    }
    for (int fd : {master_, slave_, pipeRead_, inputWrite_}) {
        if (fd >= 0) close(fd);
    }
}

std::string PtyScreen::slaveName() const {
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0) fail("ptsname_r");
    return name;
}

void PtyScreen::openPty() {
    // Close-on-exec from the start and the re-entrant name lookup, so terminals can be started
    // from several threads at once.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) fail("posix_openpt");
    // Both calls must succeed before the slave side can be opened.
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) fail("grantpt/unlockpt");
    slave_ = open(slaveName().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) fail("open slave");
    // Set before the fork, so the child finds the right size at its first query.
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(columns_);
    ioctl(master_, TIOCSWINSZ, &size);
    if (!options_.echo) {
        termios quiet{};
        tcgetattr(slave_, &quiet);
        quiet.c_lflag &= ~tcflag_t(ECHO | ECHOE | ECHOK | ECHONL);
        tcsetattr(slave_, TCSANOW, &quiet);
    }
    // Taken after the echo change, so termiosRestored() compares with the settings the child
    // really found.
    tcgetattr(slave_, &before_);
    send(options_.typedBefore);
}

void PtyScreen::startChild(const std::vector<std::string>& argv) {
    if (argv.empty()) throw std::invalid_argument("PtyScreen: empty argv");
    std::vector<std::string> args = argv;
    std::vector<std::string> env =
        childEnvironment({"TERM=xterm-256color", "COLORTERM", "XTERM_VERSION", "TMUX",
                          "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "LANGUAGE"},
                         options_.env);
    // Built before the fork so that the child need not allocate them: in a threaded test program
    // another thread may hold the heap's lock at that moment.
    std::vector<char*> argp = execVector(args);
    std::vector<char*> envp = execVector(env);
    const std::string slave = slaveName();

    // Ends that stay -1 are skipped by prepareChild() and by the closes after the fork.
    int pipeFds[2] = {-1, -1};
    if (options_.stdoutToPipe) {
        if (pipe2(pipeFds, O_CLOEXEC) != 0) fail("pipe");
        pipeRead_ = pipeFds[0];
    }
    int inputFds[2] = {-1, -1};
    if (options_.stdinFromPipe) {
        if (pipe2(inputFds, O_CLOEXEC) != 0) fail("pipe");
        inputWrite_ = inputFds[1];
    }

    pid_ = fork();
    if (pid_ < 0) fail("fork");
    if (pid_ == 0) {
        prepareChild(options_, slave.c_str(), inputFds[0], pipeFds[1]);
        execvpe(argp[0], argp.data(), envp.data());
        _exit(127);
    }
    // The parent's copy of the write end has to go, or pipeRead_ would never reach the end of file
    // that drainAfterExit() looks for. Without its copy of the input's read end, writing to a
    // child that is gone fails instead of filling the pipe.
    if (pipeFds[1] >= 0) close(pipeFds[1]);
    if (inputFds[0] >= 0) close(inputFds[0]);
}

// The master is in blocking mode here, so more bytes than the terminal takes would wait for the
// child; sendPumping() is for those.
void PtyScreen::send(std::string_view bytes) {
    writeAll(master_, bytes);
}

// Throws when the child was started without stdinFromPipe, and also after closeInput(). SIGPIPE is
// ignored for the whole process only during the write, then its former action returns.
void PtyScreen::sendInput(std::string_view bytes) {
    if (inputWrite_ < 0) throw std::logic_error("PtyScreen: no input pipe");
    // A child that has stopped reading fails the test, not the test program.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    sigaction(SIGPIPE, &ignore, &previous);
    writeAll(inputWrite_, bytes);
    sigaction(SIGPIPE, &previous, nullptr);
}

// The child sees the end of its input once it has read what is still in the pipe. A second call
// does nothing.
void PtyScreen::closeInput() {
    if (inputWrite_ >= 0) close(inputWrite_);
    inputWrite_ = -1;
}

// Alternates between writing at most 4096 bytes and reading everything the child has produced. It
// stops early when the child exits, leaving the rest unsent.
void PtyScreen::sendPumping(std::string_view bytes) {
    const int flags = fcntl(master_, F_GETFL);
    fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    while (!bytes.empty() && !exited_) {
        // The pipe's slot is last so that the count can leave it out. The 100 ms limit lets reap()
        // notice an exit even when neither side moves.
        pollfd fds[2] = {{master_, POLLOUT | POLLIN, 0}, {pipeRead_, POLLIN, 0}};
        poll(fds, pipeRead_ >= 0 ? 2 : 1, 100);
        if ((fds[0].revents & POLLOUT) != 0) {
            const ssize_t n =
                ::write(master_, bytes.data(), std::min<std::size_t>(bytes.size(), 4096));
            // A refused write leaves bytes as it was, and the next round offers the same part
            // again.
            if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        while (readAvailable(0)) {
        }
        reap(false);
    }
    // Blocking mode must come back, because writeAll() takes EAGAIN for a final error and would
    // drop the rest of a later send().
    fcntl(master_, F_SETFL, flags);
}

// With -1 in its slot poll() ignores the master, so readAvailable() still keeps its timeout and
// still reads the output pipe.
void PtyScreen::hangUp() {
    if (master_ >= 0) close(master_);
    master_ = -1;
}

// The chunk may end in the middle of a sequence; the mode tracker and libvterm each carry their
// state over to the next one. Writing to libvterm can run the callbacks at once, including the one
// that answers a query on the master.
void PtyScreen::feed(const char* bytes, std::size_t size) {
    const std::string_view chunk(bytes, size);
    ptyOutput_ += chunk;
    modes_.scan(chunk);
    vterm_input_write(terminal_->vt, bytes, size);
    vterm_screen_flush_damage(terminal_->screen);
}

// Reads at most one buffer from each source. The result is true only for bytes, so closing the
// pipe at its end of file counts as nothing read. A negative timeout becomes 0, since poll() would
// take it as no limit.
bool PtyScreen::readAvailable(int timeoutMs) {
    pollfd fds[2] = {{master_, POLLIN, 0}, {pipeRead_, POLLIN, 0}};
    const nfds_t count = pipeRead_ >= 0 ? 2 : 1;
    const int ready = poll(fds, count, std::max(timeoutMs, 0));
    if (ready <= 0) return false;
    bool got = false;
    char buffer[4096];
    if ((fds[0].revents & POLLIN) != 0) {
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n > 0) {
            feed(buffer, static_cast<std::size_t>(n));
            got = true;
        }
    }
    // When the last writer has closed an empty pipe, poll() may report POLLHUP without POLLIN; the
    // read that then returns 0 is what closes our end.
    if (count == 2 && (fds[1].revents & (POLLIN | POLLHUP)) != 0) {
        const ssize_t n = read(pipeRead_, buffer, sizeof buffer);
        if (n > 0) {
            pipeOutput_.append(buffer, static_cast<std::size_t>(n));
            got = true;
        } else if (n == 0) {
            close(pipeRead_);
            pipeRead_ = -1;
        }
    }
    return got;
}

// Runs for the whole time even if the child exits. Each wait gets only what is left: with ms at
// 100 and output after 30, the next one lasts at most 70.
void PtyScreen::pump(int ms) {
    const long long deadline = nowMs() + ms;
    for (long long left = ms; left > 0; left = deadline - nowMs()) {
        readAvailable(static_cast<int>(left));
        reap(false);
    }
}

// Tests the condition before reading, so one that already holds returns at once. Slices of at most
// 20 ms let it be tested again and the child's exit be seen without output. An exit does not end
// the wait: the final output is drained and the condition tried again until the timeout.
bool PtyScreen::waitFor(const std::function<bool()>& condition, int timeoutMs) {
    const long long deadline = nowMs() + timeoutMs;
    while (!condition()) {
        const long long left = deadline - nowMs();
        if (left <= 0) return false;
        readAvailable(static_cast<int>(std::min<long long>(left, 20)));
        if (reap(false)) drainAfterExit();
    }
    return true;
}

bool PtyScreen::waitForText(std::string_view utf8, int timeoutMs) {
    return waitFor([&] { return screenText().find(utf8) != std::string::npos; }, timeoutMs);
}

// Output restarts the quiet period: with quietMs at 100 and the last bytes at 40 ms, it returns no
// earlier than 140 ms. The timeout still bounds the whole wait.
bool PtyScreen::waitQuiet(int quietMs, int timeoutMs) {
    const long long deadline = nowMs() + timeoutMs;
    long long quietSince = nowMs();
    while (nowMs() - quietSince < quietMs) {
        const long long left = deadline - nowMs();
        if (left <= 0) return false;
        if (readAvailable(static_cast<int>(std::min<long long>(left, 10)))) quietSince = nowMs();
        if (reap(false)) {
            drainAfterExit();
            return true;
        }
    }
    return true;
}

bool PtyScreen::reap(bool wait) {
    // Once the child is reaped its pid may be given to another process, so waitpid() is not called
    // again and the stored result stands.
    if (exited_ || pid_ <= 0) return exited_;
    int status = 0;
    pid_t r;
    do {
        r = waitpid(pid_, &status, wait ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == pid_) {
        exited_ = true;
        exitCode_ = exitCodeOf(status);
    }
    return exited_;
}

void PtyScreen::drainAfterExit() {
    // The pty hands the last bytes over asynchronously; a quiet spell means they are all here.
    // The pipe, though, is complete only at its end of file.
    const long long deadline = nowMs() + 2000;
    while (nowMs() < deadline) {
        const bool got = readAvailable(50);
        // Without an open pipe, 50 ms with no bytes is enough.
        if (!got && pipeRead_ < 0) break;
        if (!got && pipeRead_ >= 0) {
            pollfd fd{pipeRead_, POLLIN, 0};
            if (poll(&fd, 1, 0) <= 0) break;  // a grandchild still holds the pipe
        }
    }
}

// Keeps reading while it waits, because a child blocked on a full terminal or pipe could never
// exit. On a timeout the child goes on running, and a later call can wait for it again.
int PtyScreen::waitExit(int timeoutMs) {
    const long long deadline = nowMs() + timeoutMs;
    while (!reap(false)) {
        const long long left = deadline - nowMs();
        if (left <= 0) return -1;
        readAvailable(static_cast<int>(std::min<long long>(left, 20)));
    }
    drainAfterExit();
    return exitCode_;
}

std::string PtyScreen::rowText(int row) const {
    std::string text;
    for (int column = 1; column <= columns_; ++column)
        text += cell(row, column).text;
    // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole text is erased.
    // For "ab  " it gives 1, and erasing starts at 2.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Blank rows keep their line break, so 25 rows always give 24 of them and a row's number can be
// counted from the text. Text that runs over a row's end is split by one.
std::string PtyScreen::screenText() const {
    std::string text;
    for (int row = 1; row <= rows_; ++row) {
        if (row > 1) text += '\n';
        text += rowText(row);
    }
    return text;
}

// A position outside the screen gives a blank cell with default attributes rather than an error.
ScreenCell PtyScreen::cell(int row, int column) const {
    ScreenCell result;
    VTermScreenCell c{};
    if (row < 1 || row > rows_ || column < 1 || column > columns_ ||
        vterm_screen_get_cell(terminal_->screen, VTermPos{row - 1, column - 1}, &c) == 0) {
        result.text = " ";
        return result;
    }
    // The right half of a wide character matches neither branch and keeps its empty text, so
    // rowText() shows the character once. The loop also takes in combining characters stored in
    // the same cell.
    if (c.chars[0] == 0) {
        result.text = " ";
    } else if (c.chars[0] != kWideContinuation) {
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] != 0; ++i) {
            appendUtf8(result.text, c.chars[i]);
        }
    }
    // The default and index marks must be read before the conversion to RGB, which overwrites the
    // colour in place and loses them.
    result.fgDefault = VTERM_COLOR_IS_DEFAULT_FG(&c.fg);
    result.bgDefault = VTERM_COLOR_IS_DEFAULT_BG(&c.bg);
    if (VTERM_COLOR_IS_INDEXED(&c.fg)) result.fgIndex = c.fg.indexed.idx;
    if (VTERM_COLOR_IS_INDEXED(&c.bg)) result.bgIndex = c.bg.indexed.idx;
    vterm_screen_convert_color_to_rgb(terminal_->screen, &c.fg);
    vterm_screen_convert_color_to_rgb(terminal_->screen, &c.bg);
    result.fgR = c.fg.rgb.red;
    result.fgG = c.fg.rgb.green;
    result.fgB = c.fg.rgb.blue;
    result.bgR = c.bg.rgb.red;
    result.bgG = c.bg.rgb.green;
    result.bgB = c.bg.rgb.blue;
    result.blink = c.attrs.blink != 0;
    result.bold = c.attrs.bold != 0;
    result.reverse = c.attrs.reverse != 0;
    result.underline = c.attrs.underline != 0;
    return result;
}

// Asks through the slave descriptor this object holds open, so it still works after the child has
// exited.
bool PtyScreen::termiosRestored() const {
    termios now{};
    if (tcgetattr(slave_, &now) != 0) return false;
    return sameTermios(before_, now);
}

bool PtyScreen::terminalRestored() const {
    return termiosRestored() && modes_.cursorVisible() && modes_.autowrap();
}

// The stored size bounds cell() and the row loops, so it must change together with libvterm's and
// the terminal's. The screen shows the child's redraw only after further pumping.
void PtyScreen::resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    vterm_set_size(terminal_->vt, rows, columns);
    vterm_screen_flush_damage(terminal_->screen);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size);
}

// Does nothing once the child has been reaped, when its pid could belong to another process.
void PtyScreen::signal(int sig) {
    if (pid_ > 0 && !exited_) kill(pid_, sig);
}

}  // namespace mentry::test
