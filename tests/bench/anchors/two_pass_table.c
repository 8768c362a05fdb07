/* The floor for showing the data file as a table, as a listing must without holding its lines: a
   first pass over the file measures every column, a second one writes each row padded to the
   widths (text to the left, numbers to the right, no blanks at a row's end), through a buffer
   of its own. Memory stays the same for any number of lines and any length of one. The text of a
   line ends at its CR LF, the text of the file at a 0x1A; each byte takes one cell (the data is
   ASCII).
     two_pass_table FILE [CUT]   CUT: a field is shown with at most CUT bytes */
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kColumns = 12, kNumberMax = 64 };

static const char* const kHeadings[kColumns] = {"Line",  "Name",  "Inflected", "Map",
                                                "Col",   "HPmax", "HPmin",     "ARmax",
                                                "ARmin", "DMmax", "DMmin",     "Acc"};
static char input[1 << 16];
static char output[1 << 16];
static size_t outLength;
static long widths[kColumns];
static long cut = -1;

static int rightAligned(int column) { return column == 0 || column >= 4; }
static int gapBefore(int column) { return column == 0 ? 0 : column >= 5 ? 1 : 2; }

static void flush(void) {
    const char* at = output;
    while (outLength > 0) {
        ssize_t put = write(STDOUT_FILENO, at, outLength);
        if (put <= 0) exit(1);
        at += put;
        outLength -= (size_t)put;
    }
}

static void put(const char* bytes, size_t length) {
    if (outLength + length > sizeof output) {
        flush();
        if (length > sizeof output) {
            for (; length > sizeof output; bytes += sizeof output, length -= sizeof output) {
                memcpy(output, bytes, sizeof output);
                outLength = sizeof output;
                flush();
            }
        }
    }
    memcpy(output + outLength, bytes, length);
    outLength += length;
}

static void blanks(long count) {
    if (count <= 0) return;
    if (outLength + (size_t)count <= sizeof output) {
        memset(output + outLength, ' ', (size_t)count);
        outLength += (size_t)count;
        return;
    }
    flush();
    for (; count > (long)sizeof output; count -= (long)sizeof output) {
        memset(output, ' ', sizeof output);
        outLength = sizeof output;
        flush();
    }
    memset(output + outLength, ' ', (size_t)count);
    outLength += (size_t)count;
}

/* The file's text, a chunk at a time, to `each`; stops at a 0x1A. */
static void readText(int fd, void (*each)(const char*, size_t)) {
    for (;;) {
        ssize_t got = read(fd, input, sizeof input);
        if (got < 0) exit(1);
        if (got == 0) return;
        const char* mark = memchr(input, 0x1a, (size_t)got);
        each(input, mark != NULL ? (size_t)(mark - input) : (size_t)got);
        if (mark != NULL) return;
    }
}

/* The first pass. */
static long lines, column = 1, length;
static int afterCr;

static void endField(void) {
    long shown = length - afterCr;
    if (cut >= 0 && shown > cut) shown = cut;
    if (shown > widths[column]) widths[column] = shown;
}

/* Where the run of cell bytes that starts at a byte ends: at a comma, a CR or a line end. */
static unsigned char stops[256];

static size_t spanEnd(const char* bytes, size_t from, size_t size) {
    while (from < size && !stops[(unsigned char)bytes[from]])
        ++from;
    return from;
}

static void measure(const char* bytes, size_t size) {
    size_t i = 0;
    while (i < size) {
        const char c = bytes[i];
        if (c == '\n') {
            endField();
            ++lines;
            column = 1;
            length = 0;
            ++i;
        } else if (c == ',' && column < kColumns - 1) {
            endField();
            ++column;
            length = 0;
            ++i;
        } else {
            const size_t end = spanEnd(bytes, i + 1, size);
            length += (long)(end - i);
            i = end;
        }
        afterCr = bytes[i - 1] == '\r';
    }
}

/* The second pass: a text cell goes out as it comes, a number cell once it is whole. */
static long pending, shownLength;
static char number[kNumberMax];

/* The line number as decimal digits, counted up in place. */
static char lineDigits[24] = "00000000000000000000000";
static int digitCount = 1;

static void startRow(void) {
    char* last = lineDigits + sizeof lineDigits - 2;
    char* digit = last;
    while (*digit == '9')
        *digit-- = '0';
    ++*digit;
    if (last - digit + 1 > digitCount) digitCount = (int)(last - digit + 1);
    blanks(widths[0] - digitCount);
    put(last + 1 - digitCount, (size_t)digitCount);
    column = 1;
    length = shownLength = 0;
    pending = gapBefore(1);
}

static void endCell(void) {
    if (rightAligned((int)column)) {
        const long shown = shownLength < kNumberMax ? shownLength : kNumberMax;
        blanks(pending + widths[column] - shown);
        put(number, (size_t)shown);
        pending = 0;
    } else {
        pending += widths[column] - shownLength;
    }
}

static void cellBytes(const char* bytes, size_t size) {
    if (cut >= 0 && shownLength + (long)size > cut) size = (size_t)(cut > shownLength ? cut - shownLength : 0);
    if (size == 0) return;
    if (rightAligned((int)column)) {
        for (size_t i = 0; i < size && shownLength + (long)i < kNumberMax; ++i)
            number[shownLength + (long)i] = bytes[i];
    } else {
        if (shownLength == 0) {
            blanks(pending);
            pending = 0;
        }
        put(bytes, size);
    }
    shownLength += (long)size;
}

static void writeRows(const char* bytes, size_t size) {
    size_t i = 0;
    while (i < size) {
        if (column == 0) startRow();
        const char c = bytes[i];
        if (afterCr && c != '\n') cellBytes("\r", 1);
        afterCr = c == '\r';
        if (c == '\r') {
            ++i;
        } else if (c == '\n') {
            endCell();
            put("\n", 1);
            column = 0;
            ++i;
        } else if (c == ',' && column < kColumns - 1) {
            endCell();
            ++column;
            pending += gapBefore((int)column);
            shownLength = 0;
            ++i;
        } else {
            const size_t end = spanEnd(bytes, i + 1, size);
            cellBytes(bytes + i, end - i);
            i = end;
        }
    }
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    if (argc > 2) cut = atol(argv[2]);
    int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 1;
    for (int i = 0; i < kColumns; ++i)
        widths[i] = (long)strlen(kHeadings[i]);
    stops[','] = stops['\r'] = stops['\n'] = 1;
    readText(fd, measure);
    if (length > 0) {
        endField();
        ++lines;
    }
    long digits = 0;
    for (long value = lines; value > 0; value /= 10)
        ++digits;
    if (digits > widths[0]) widths[0] = digits;

    for (int i = 0; i < kColumns; ++i) {
        const long size = (long)strlen(kHeadings[i]);
        blanks(gapBefore(i) + (rightAligned(i) ? widths[i] - size : 0));
        put(kHeadings[i], (size_t)size);
        if (!rightAligned(i) && i + 1 < kColumns) blanks(widths[i] - size);
    }
    put("\n", 1);
    if (lseek(fd, 0, SEEK_SET) != 0) return 1;
    column = 0;
    afterCr = 0;
    readText(fd, writeRows);
    if (column != 0) {
        endCell();
        put("\n", 1);
    }
    flush();
    return close(fd) != 0;
}
