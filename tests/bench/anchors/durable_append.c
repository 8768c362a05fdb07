/* The floor for a whole redirected run: what the program must do at the least to add one line to
   the data file for good. Opens it for appending, takes the lock, writes one 70-byte line, makes
   it durable and closes it. */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

int main(void) {
    static const char line[] =
        "Peikko,peikkoon,P,2,20,12,3,1,6,2,7,a line of the usual length: 70 b\r\n";
    int fd = open("MONSTERS.DAT", O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 || flock(fd, LOCK_EX) != 0) return 1;
    if (write(fd, line, 70) != 70 || fsync(fd) != 0) return 1;
    return close(fd) != 0;
}
