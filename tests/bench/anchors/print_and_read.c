/* The floor for start-up on a terminal: a static C program that prints one character and reads a
   line, with nothing else to load or set up. */
#include <unistd.h>

int main(void) {
    char line[64];
    if (write(1, "x", 1) != 1) return 1;
    return read(0, line, sizeof line) < 0;
}
