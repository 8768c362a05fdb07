/* The floor for a whole redirected run: the least the program must do to ask, read the answers
   and add the line for good. Writes the first prompt, reads the answers, opens MONSTERS.DAT (made
   when missing) and reads its tail, takes the lock, writes the line behind the tail, makes it
   durable, closes the file and writes the rest of the program's own 497 bytes of output. */
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

int main(void) {
    static const char prompt[] = "Hirvi\x94n nimi: ";
    static const char line[] = "Peikko,peikkoon,P,2,20,12,3,1,6,2,7\r\n";
    static char rest[497 - (sizeof prompt - 1)];
    char answers[4096];
    memset(rest, ' ', sizeof rest);
    if (write(1, prompt, sizeof prompt - 1) != sizeof prompt - 1) return 1;
    if (read(0, answers, sizeof answers) <= 0) return 1;
    int fd = open("MONSTERS.DAT", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    struct stat status;
    if (fd < 0 || fstat(fd, &status) != 0) return 1;
    char tail[128];
    off_t from = status.st_size > 128 ? status.st_size - 128 : 0;
    if (status.st_size > 0 && pread(fd, tail, sizeof tail, from) < 0) return 1;
    if (flock(fd, LOCK_EX) != 0) return 1;
    if (pwrite(fd, line, sizeof line - 1, status.st_size) != sizeof line - 1) return 1;
    if (fsync(fd) != 0 || close(fd) != 0) return 1;
    return write(1, rest, sizeof rest) != sizeof rest;
}
