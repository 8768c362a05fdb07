#include "runtime/Program.h"
#include "runtime/LineEnd.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include <new>

#include "posix/WriteAll.h"
#include "runtime/Diagnostic.h"
#include "runtime/EndOutcomes.h"
#include "runtime/Messages.h"
#include "runtime/Translation.h"

namespace mentry::runtime {
namespace {

constexpr const char* kAnswersEnded =
    N_("standard input: the answers ended before the dialogue did");

// Standard input, output and error are open before anything else is: a file opened later can
// never take one of their numbers and receive the screen's text. A closed one is opened on the
// null device.
bool ensureStandardStreams() {
    pollfd streams[] = {{STDIN_FILENO, 0, 0}, {STDOUT_FILENO, 0, 0}, {STDERR_FILENO, 0, 0}};
    if (::poll(streams, 3, 0) < 0) return false;
    // The lower numbers are open, so the lowest free number is the closed one's.
    return std::ranges::all_of(streams, [](const pollfd& stream) {
        return (stream.revents & POLLNVAL) == 0 ||
               ::open("/dev/null", O_RDWR | O_NOCTTY) == stream.fd;
    });
}

// What went wrong, in words: the raiser's own, the host's error or the code's message.
std::string failureReason(const RaisedError& error) {
    if (error.reason != nullptr) return _(error.reason);
    if (error.hostError != 0) return std::strerror(error.hostError);
    return std::string(errorMessage(error.code));
}

}  // namespace

int Program::startProgram() {
    std::function<void()> next = [this] {
        if (!ensureStandardStreams()) raiseError(errc::RunTimeInitialization);
        // The console knows already which streams are its own; the frame does not ask again.
        const StreamKinds kinds =
            slots_.streamKinds ? slots_.streamKinds()
                               : StreamKinds{isatty(STDIN_FILENO) == 0, isatty(STDOUT_FILENO) == 0};
        stdinRedirected_ = kinds.stdinRedirected;
        stdoutRedirected_ = kinds.stdoutRedirected;
        try {
            if (slots_.consoleStart) slots_.consoleStart();
        } catch (const RaisedError&) {
            raiseError(errc::RunTimeInitialization);
        }
        consoleTaken_ = true;
        if (slots_.mainRoutine) slots_.mainRoutine();
    };
    // Each raised error unwinds to here; what runs next (the handler or the standard report)
    // runs inside the same guard, so an error raised there is dispatched again.
    for (;;) {
        try {
            next();
            // The main routine (or a handler) ran to its end: the end's work without the unwinding
            // that an end from inside a statement needs.
            errors_.setCurrentErrorCode(0);
            return finishRun();
        } catch (const RaisedError& error) {
            next = afterRaise(error);
        } catch (const std::bad_alloc&) {
            next = afterRaise(RaisedError{errc::OutOfMemory, {}});
        } catch (const BreakOutcome&) {
            next = [this] { breakEnd(); };
        } catch (const InputEndOutcome&) {
            next = [this] { endAtEndOfInput(); };
        } catch (const ProgramEnd& end) {
            return end.exitCode;
        }
    }
}

std::function<void()> Program::afterRaise(const RaisedError& error) {
    exitCode_ = exitcode::Failed;
    reported_ = error;
    if (slots_.abandonStatement) slots_.abandonStatement();
    if (auto handler = errors_.takeOver(error)) {
        return [this, handler] {
            handler();
            endProgram();
        };
    }
    return [this, error] {
        writeDirect(RunTimeErrors::standardReport(error.code, error.place));
        endKeepingErrorCode();
    };
}

void Program::endProgram() {
    errors_.setCurrentErrorCode(0);
    endKeepingErrorCode();
}

void Program::endKeepingErrorCode() {
    throw ProgramEnd{finishRun()};
}

ExitStatus Program::finishRun() {
    errors_.setHandlerRunning(true);
    if (slots_.filesEnd) slots_.filesEnd();
    const ErrorCode code = errors_.currentErrorCode();
    const bool startupFailure = isStartupError(code);
    // Past the channels nothing may start the end again: a failure while the console is handed
    // back would otherwise report and end over and over.
    try {
        if (code != 0 && !startupFailure && !stdinRedirected_ && !stdoutRedirected_) hitAnyKey();
        if (consoleTaken_ && !startupFailure && slots_.consoleEnd) slots_.consoleEnd();
    } catch (const RaisedError&) {
    }
    if (slots_.platformEnd) slots_.platformEnd();
    if (exitCode_ == exitcode::Failed) tellStandardError();
    return exitCode_;
}

void Program::endAtEndOfInput() {
    exitCode_ = exitcode::Failed;
    endKeepingErrorCode();
}

// Why the run failed, in one line on standard error for a caller that keeps it (a script, a log)
// and, on a terminal, below the screen's report once the terminal is given back. There a report
// that is no error number (a start-up failure) stands in English on the screen already.
void Program::tellStandardError() const {
    if (reported_ && !isOrdinaryError(reported_->code) && isatty(STDERR_FILENO) != 0) return;
    // Only the answers from a file or a pipe run out, whether inside an answer (62) or at the
    // map key (no error): it is the input that is short, not the data file.
    const bool answersEnded = !reported_ || reported_->code == errc::InputPastEndOfFile;
    std::string reason = answersEnded ? std::string(_(kAnswersEnded)) : failureReason(*reported_);
    if (reported_ && isOrdinaryError(reported_->code))
        reason += fill(_(" (error %s)"), {std::to_string(reported_->code)});
    if (answersEnded || reportSubject_.empty()) {
        diagnose(reason);
    } else {
        diagnose(reportSubject_, reason);
    }
}

void Program::breakEnd() {
    exitCode_ = exitcode::Break;
    if (slots_.discardTypeAhead) slots_.discardTypeAhead();
    errors_.setCurrentErrorCode(errc::Break);
    writeDirect(messageText(errc::Break));
    endKeepingErrorCode();
}

void Program::hitAnyKey() {
    writeDirect(kLineEnd);
    writeDirect(messageText(errc::HitAnyKey));
    // A fixed busy count, not a timed wait: it gives the user a moment to lift the last key.
    volatile int steps = 0;
    for (int outer = 0; outer < 200; ++outer) {
        for (int inner = 0; inner < 1000; ++inner)
            steps = inner;
    }
    (void)steps;
    if (slots_.discardTypeAhead) slots_.discardTypeAhead();
    if (slots_.waitForKey) slots_.waitForKey();
    writeDirect(kLineEnd);
}

void Program::writeDirect(std::string_view text) {
    if (slots_.writeDirect) {
        slots_.writeDirect(text);
        return;
    }
    posix::writeAll(STDOUT_FILENO, text);
}

}  // namespace mentry::runtime
