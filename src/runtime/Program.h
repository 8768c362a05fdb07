#pragma once
// src/runtime/: errors (their codes, raising one, the handler and the standard report), the
// run-time's messages, the exit statuses, the diagnostics on standard error, and the program's
// frame from start-up to the end. The lowest layer beside numtext: it includes nothing of the
// other folders.
// The program's life: start-up, the main routine, the break end and the one orderly end that every
// way out goes through. The frame knows only its slots; the components fill them at start.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/ExitStatus.h"
#include "runtime/RunTimeErrors.h"

namespace mentry::runtime {

// Thrown by the end once everything is handed back; only the entry point takes it.
struct ProgramEnd {
    ExitStatus exitCode;
};

// Which standard streams are not the console device (a file or a pipe).
struct StreamKinds {
    bool stdinRedirected = false;
    bool stdoutRedirected = false;
};

struct ProgramSlots {
    std::function<void()> consoleStart;      // takes the console over (adoptStartScreen)
    std::function<void()> consoleEnd;        // hands the console back (restoreStartScreen)
    std::function<void()> filesEnd;          // writes out and closes every channel
    std::function<void()> mainRoutine;       // the program's own work
    std::function<void()> abandonStatement;  // output returns to the console
    std::function<void(std::string_view)> writeDirect;  // run-time texts, past the console layer
    std::function<void()> discardTypeAhead;
    std::function<void()> waitForKey;   // one key, not echoed
    std::function<void()> platformEnd;  // gives the terminal back (last step of the end)
    // Asked once at start; unset: the frame asks the system itself.
    std::function<StreamKinds()> streamKinds;
};

class Program {
  public:
    explicit Program(RunTimeErrors& errors) : errors_(errors) {}

    ProgramSlots& slots() { return slots_; }

    // Runs start-up and the main routine; returns the exit code once the end has run.
    int startProgram();

    [[noreturn]] void endProgram();
    // The end entered at its second step: the current error code keeps its value.
    [[noreturn]] void endKeepingErrorCode();
    [[noreturn]] void breakEnd();
    // The end when redirected input runs out where the main routine needs it: no error, but its
    // work is not done.
    [[noreturn]] void endAtEndOfInput();

    // What a report is about, named in the diagnostic that also goes to standard error:
    // "monster-entry: <subject>: <reason> (error N)".
    void setReportSubject(std::string_view subject) { reportSubject_ = subject; }

    bool stdinRedirected() const { return stdinRedirected_; }
    bool stdoutRedirected() const { return stdoutRedirected_; }

  private:
    // The end's work (the files closed, the console and the platform given back); the exit code.
    ExitStatus finishRun();
    void writeDirect(std::string_view text);
    void hitAnyKey();
    void tellStandardError() const;
    std::function<void()> afterRaise(const RaisedError& error);

    RunTimeErrors& errors_;
    ProgramSlots slots_;
    bool stdinRedirected_ = false;
    bool stdoutRedirected_ = false;
    bool consoleTaken_ = false;
    ExitStatus exitCode_ = exitcode::Completed;
    std::optional<RaisedError> reported_;  // the last error that ended in a report
    std::string reportSubject_;
};

}  // namespace mentry::runtime
