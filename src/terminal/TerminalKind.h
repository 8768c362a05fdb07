#pragma once
// What the environment says of the terminal on a stream, for every part of the program that
// writes to one: whether it can place the cursor at all, and whether it is xterm itself.
namespace mentry::terminal {

// A terminal named `term` shows plain text only: the dumb terminal (also what an editor's shell
// window says it is), the unknown one, and none named at all (TERM unset or empty).
bool showsPlainText(const char* term);
// The same for the TERM of this process's environment.
bool environmentShowsPlainText();

// The terminal is the Linux console: TERM names it (linux, linux-16color, linux-m, ...).
bool namesLinuxConsole(const char* term);
bool environmentIsLinuxConsole();

// The terminal is xterm: it names its version in XTERM_VERSION for its children.
bool environmentIsXterm();

}  // namespace mentry::terminal
