/* The floor for replacing one line of the data file for good, as a removal or an edit must: the
   lock, one read that finds the line by its name (exactly one line may have it), the old bytes
   written to a new file that is put on the disk and renamed to MONSTERS.BAK, the directory put on
   the disk, the new bytes the same way under MONSTERS.DAT, the directory again. The unchanged
   bytes are copied in the kernel and never held, so memory stays the same at any size.
     durable_replace remove NAME   the line goes
     durable_replace edit NAME     one answer a line on standard input for each field of the line;
                                   an empty answer keeps the old field */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kFields = 11, kLineMax = 4096 };

static char buffer[1 << 20];
static char oldLine[kLineMax];
static size_t oldLength;
static off_t lineStart = -1, lineEnd = -1;
static int matches;

static int writeAll(int fd, const char* bytes, size_t length) {
    while (length > 0) {
        ssize_t put = write(fd, bytes, length);
        if (put <= 0) return -1;
        bytes += put;
        length -= (size_t)put;
    }
    return 0;
}

/* A line whose name field is NAME: the one to replace. */
static void judge(const char* line, size_t length, off_t at, const char* name, size_t nameLength) {
    if (length <= nameLength || memcmp(line, name, nameLength) != 0 || line[nameLength] != ',')
        return;
    ++matches;
    lineStart = at;
    lineEnd = at + (off_t)length;
    oldLength = length < kLineMax ? length : 0;
    memcpy(oldLine, line, oldLength);
}

/* Line by line through the text, which ends at the file's end or at a 0x1A. */
static int findLine(int fd, const char* name) {
    const size_t nameLength = strlen(name);
    size_t have = 0;
    off_t base = 0;
    for (;;) {
        ssize_t got = read(fd, buffer + have, sizeof buffer - have);
        if (got < 0) return -1;
        char* mark = memchr(buffer + have, 0x1a, (size_t)got);
        int end = got == 0 || mark != NULL;
        have = mark != NULL ? (size_t)(mark - buffer) : have + (size_t)got;
        size_t at = 0;
        for (;;) {
            char* newline = memchr(buffer + at, '\n', have - at);
            if (newline == NULL) break;
            size_t next = (size_t)(newline - buffer) + 1;
            judge(buffer + at, next - at, base + (off_t)at, name, nameLength);
            at = next;
        }
        if (end) {
            if (have > at) judge(buffer + at, have - at, base + (off_t)at, name, nameLength);
            return 0;
        }
        if (at == 0 && have == sizeof buffer) return -1; /* lines here are short */
        memmove(buffer, buffer + at, have - at);
        base += (off_t)at;
        have -= at;
    }
}

/* `length` bytes of `from` at `at` to the end of `to`: in the kernel where it can. */
static int copyRange(int from, off_t at, off_t length, int to) {
    while (length > 0) {
        ssize_t moved = copy_file_range(from, &at, to, NULL, (size_t)length, 0);
        if (moved < 0) {
            ssize_t got = pread(from, buffer, length < (off_t)sizeof buffer ? (size_t)length
                                                                             : sizeof buffer, at);
            if (got <= 0 || writeAll(to, buffer, (size_t)got) != 0) return -1;
            moved = got;
            at += got;
        }
        if (moved == 0) return -1;
        length -= moved;
    }
    return 0;
}

/* The old file with [lineStart, lineEnd) replaced by `middle`, on the disk under `target`. */
static int replaceInto(int directory, int file, off_t size, const char* middle,
                       size_t middleLength, const char* temporary, const char* target,
                       mode_t mode) {
    int fd = openat(directory, temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 || fchmod(fd, mode) != 0) return -1;
    int failed = 0;
    if (middle == NULL) {
        failed = copyRange(file, 0, size, fd);
    } else {
        failed = copyRange(file, 0, lineStart, fd) || writeAll(fd, middle, middleLength) ||
                 copyRange(file, lineEnd, size - lineEnd, fd);
    }
    if (failed || fsync(fd) != 0 || close(fd) != 0) return -1;
    if (renameat(directory, temporary, directory, target) != 0) return -1;
    return fsync(directory);
}

/* The old line's fields, each replaced by its answer when that is not empty. */
static size_t editedLine(char* out) {
    char answers[kLineMax];
    ssize_t got = read(STDIN_FILENO, answers, sizeof answers - 1);
    if (got < 0 || oldLength < 2) return 0;
    answers[got] = '\0';
    const char* answer = answers;
    const char* field = oldLine;
    const char* lineEndAt = oldLine + oldLength - 2; /* before CR LF */
    size_t length = 0;
    for (int i = 0; i < kFields; ++i) {
        const char* fieldEnd = memchr(field, ',', (size_t)(lineEndAt - field));
        if (fieldEnd == NULL) fieldEnd = lineEndAt;
        const char* answerEnd = strchr(answer, '\n');
        if (answerEnd == NULL) answerEnd = answer + strlen(answer);
        const char* from = answerEnd > answer ? answer : field;
        const size_t size = (size_t)(answerEnd > answer ? answerEnd - answer : fieldEnd - field);
        if (i > 0) out[length++] = ',';
        memcpy(out + length, from, size);
        length += size;
        field = fieldEnd < lineEndAt ? fieldEnd + 1 : lineEndAt;
        answer = *answerEnd != '\0' ? answerEnd + 1 : answerEnd;
    }
    memcpy(out + length, "\r\n", 2);
    return length + 2;
}

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const int edit = strcmp(argv[1], "edit") == 0;
    int directory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int file = openat(directory, "MONSTERS.DAT", O_RDWR | O_CLOEXEC);
    struct stat status;
    if (directory < 0 || file < 0 || flock(file, LOCK_EX) != 0 || fstat(file, &status) != 0)
        return 1;
    if (findLine(file, argv[2]) != 0 || matches != 1) return 1;
    char line[kLineMax];
    const size_t lineLength = edit ? editedLine(line) : 0;
    if (edit && lineLength == 0) return 1;
    const mode_t mode = status.st_mode & 07777;
    if (replaceInto(directory, file, status.st_size, NULL, 0, ".MONSTERS.BAK.anchor",
                    "MONSTERS.BAK", mode) != 0 ||
        replaceInto(directory, file, status.st_size, line, lineLength, ".MONSTERS.DAT.anchor",
                    "MONSTERS.DAT", mode) != 0)
        return 1;
    /* What was replaced, as the program shows it. */
    return writeAll(STDOUT_FILENO, oldLine, oldLength) != 0;
}
