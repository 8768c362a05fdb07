#pragma once
// Shared pieces of the whole-program tests: the answers of a run, the texts as the terminal shows
// them, and starting the program on a pseudo-terminal in a directory of its own.
#include <memory>
#include <string>
#include <vector>

#include "support/DialogueTexts.h"
#include "support/PtyScreen.h"
#include "support/TempDir.h"

namespace mentry::test {

// The answers of a whole dialogue that adds "Peikko", as a redirected input file: one line each,
// the map character as the single byte after the second line end.
std::string peikkoAnswers(const std::string& lineEnd);

// Exactly what a redirected run with those answers writes to standard output.
std::string peikkoTranscript();

// The program on an 80 x 25 pseudo-terminal in `dir`.
std::unique_ptr<PtyScreen> startOnTerminal(const TempDir& dir, PtyOptions options = {});

// Prefix that runs the program as an unprivileged user when the tests run as root (root's access
// is never refused, so a read-only file would not show the failure).
std::vector<std::string> asUnprivilegedUser(std::vector<std::string> argv);

// Answers one question on the terminal: waits for the prompt, types the answer and Enter.
void answer(PtyScreen& screen, const std::string& prompt, const std::string& text);

// Presses a key until the program ends ("Hit any key" throws away keys typed before it is ready);
// the exit code, or -1 when it does not end.
int pressUntilExit(PtyScreen& screen);

// Asleep in poll (the process's state and its system call say so): waiting for a key or a
// signal, not busy and not ended.
bool asleepInPoll(pid_t pid);

// The program goes on running until a key comes, and waits for it asleep.
void expectWaitingForAKey(PtyScreen& screen);

// The break end of a name answer typed as `typed`: "*Break*" right behind the text, the prompt
// "Hit any key to return to system" on the next row, the run waiting for a key, exit 130 after one
// key, the terminal given back and nothing written.
void expectBreakEndOfName(PtyScreen& screen, const TempDir& dir, const std::string& typed);

}  // namespace mentry::test
