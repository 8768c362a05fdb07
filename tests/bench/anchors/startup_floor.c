/* The floor for start-up on a terminal: the least the program must do before its first prompt
   shows. Reads the terminal's settings and size, handles four signals, sets raw mode, opens
   MONSTERS.DAT (made when missing) and reads its tail, writes a first screen of the program's own
   65 bytes and waits for a key. */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

static void ignore(int signal) {
    (void)signal;
}

int main(void) {
    static const char screen[] =
        "\x1b[?7l\x1b[?25l\x1b[0;38;5;231;48;5;16m\x1b[H\x1b[2JHirvi\xc3\xb6n nimi: \x1b[4 q\x1b[?25h";
    _Static_assert(sizeof screen - 1 == 65, "the program's first screen is 65 bytes");
    static const int handled[] = {SIGINT, SIGTERM, SIGTSTP, SIGWINCH};
    struct termios settings;
    struct winsize size;
    if (tcgetattr(0, &settings) != 0 || ioctl(1, TIOCGWINSZ, &size) != 0) return 1;
    for (unsigned i = 0; i < sizeof handled / sizeof handled[0]; ++i) {
        struct sigaction action = {0};
        action.sa_handler = ignore;
        if (sigaction(handled[i], &action, 0) != 0) return 1;
    }
    cfmakeraw(&settings);
    if (tcsetattr(0, TCSADRAIN, &settings) != 0) return 1;
    int fd = open("MONSTERS.DAT", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    struct stat status;
    if (fd < 0 || fstat(fd, &status) != 0) return 1;
    char tail[128];
    off_t from = status.st_size > 128 ? status.st_size - 128 : 0;
    if (status.st_size > 0 && pread(fd, tail, sizeof tail, from) < 0) return 1;
    if (write(1, screen, sizeof screen - 1) != sizeof screen - 1) return 1;
    struct pollfd keyboard = {0, POLLIN, 0};
    return poll(&keyboard, 1, -1) < 0;
}
