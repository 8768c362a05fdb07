#include "runtime/Program.h"

#include <unistd.h>

#include <new>

#include "runtime/EndOutcomes.h"
#include "runtime/Messages.h"

namespace mentry {

int Program::startProgram() {
    stdinRedirected_ = isatty(STDIN_FILENO) == 0;
    stdoutRedirected_ = isatty(STDOUT_FILENO) == 0;
    std::function<void()> next = [this] {
        try {
            if (slots_.consoleStart) slots_.consoleStart();
        } catch (const RaisedError&) {
            raiseError(errc::RunTimeInitialization);
        }
        consoleTaken_ = true;
        if (slots_.mainRoutine) slots_.mainRoutine();
        endProgram();
    };
    // Each raised error unwinds to here; what runs next (the handler or the standard report)
    // runs inside the same guard, so an error raised there is dispatched again.
    for (;;) {
        try {
            next();
            endProgram();
        } catch (const RaisedError& error) {
            next = afterRaise(error);
        } catch (const std::bad_alloc&) {
            next = afterRaise(RaisedError{errc::OutOfMemory, {}});
        } catch (const BreakOutcome&) {
            next = [this] { breakEnd(); };
        } catch (const InputEndOutcome&) {
            next = [this] { endKeepingErrorCode(); };
        } catch (const ProgramEnd& end) {
            return end.exitCode;
        }
    }
}

std::function<void()> Program::afterRaise(const RaisedError& error) {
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
    throw ProgramEnd{0};
}

void Program::breakEnd() {
    if (slots_.discardTypeAhead) slots_.discardTypeAhead();
    errors_.setCurrentErrorCode(errc::Break);
    writeDirect(messageText(errc::Break));
    endKeepingErrorCode();
}

void Program::hitAnyKey() {
    writeDirect("\r\n");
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
    writeDirect("\r\n");
}

void Program::writeDirect(std::string_view text) {
    if (slots_.writeDirect) {
        slots_.writeDirect(text);
        return;
    }
    while (!text.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
        if (written <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace mentry
