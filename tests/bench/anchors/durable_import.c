/* The floor for adding the rows of a spreadsheet file to the data file for good, as an import
   must: the rows read (a header, then fields separated by commas, quotes taken off), each made a
   data line, then under the lock the end of the file looked at (an unfinished last line is
   completed, a 0x1A written over), all lines written in one call and put on the disk.
     durable_import FILE */
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kMax = 1 << 16, kTail = 4096 };

static char text[kMax];
static char lines[kMax + 2];

/* Each row after the header as a data line: its fields joined by commas, ended by CR LF. */
static size_t dataLines(const char* from, size_t length, char* out) {
    const char* end = from + length;
    const char* row = memchr(from, '\n', length);
    size_t made = 0;
    while (row != NULL && ++row < end) {
        const char* rowEnd = memchr(row, '\n', (size_t)(end - row));
        if (rowEnd == NULL) rowEnd = end;
        const char* last = rowEnd > row && rowEnd[-1] == '\r' ? rowEnd - 1 : rowEnd;
        for (const char* c = row; c < last; ++c)
            if (*c != '"') out[made++] = *c;
        if (last > row) {
            memcpy(out + made, "\r\n", 2);
            made += 2;
        }
        row = rowEnd < end ? rowEnd : NULL;
    }
    return made;
}

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    int input = open(argv[1], O_RDONLY | O_CLOEXEC);
    ssize_t got = input < 0 ? -1 : read(input, text, sizeof text);
    if (got <= 0) return 1;
    close(input);
    char* const added = lines + 2; /* room for a line end before the first row */
    size_t length = dataLines(text, (size_t)got, added);
    if (length == 0) return 1;

    int fd = open("MONSTERS.DAT", O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    struct stat status;
    if (fd < 0 || flock(fd, LOCK_EX) != 0 || fstat(fd, &status) != 0) return 1;
    char tail[kTail];
    const off_t tailAt = status.st_size > kTail ? status.st_size - kTail : 0;
    const ssize_t tailLength = pread(fd, tail, sizeof tail, tailAt);
    if (tailLength < 0) return 1;
    const char* mark = memchr(tail, 0x1a, (size_t)tailLength);
    const size_t textEnd = mark != NULL ? (size_t)(mark - tail) : (size_t)tailLength;
    char* start = added;
    if (textEnd > 0 && tail[textEnd - 1] != '\n') {
        start -= 2;
        memcpy(start, "\r\n", 2);
        length += 2;
    }
    const off_t at = tailAt + (off_t)textEnd;
    if (pwrite(fd, start, length, at) != (ssize_t)length) return 1;
    if (mark != NULL && ftruncate(fd, at + (off_t)length) != 0) return 1;
    if (fsync(fd) != 0) return 1;
    return close(fd) != 0;
}
