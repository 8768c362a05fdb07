// A program built on the frame alone. Its main routine plays the scenario named by the first
// argument (a number, decimal or 0x-hex, may follow); its slots write to and read from the
// standard streams directly. Notes on which slots ran go to stderr when that is not a terminal.
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/Program.h"

namespace {

using namespace mentry;

void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

// On a terminal the notes would stand between the texts whose layout is being checked.
void note(std::string_view what) {
    if (isatty(STDERR_FILENO) == 0) writeAll(STDERR_FILENO, std::string(what) + "\n");
}

// Every scenario raises through this one call, so the same code always shows the same place.
[[noreturn]] void raiseHere(runtime::ErrorCode code) {
    runtime::raiseError(code);
}

// One key, not echoed: byte-at-a-time input on a terminal for this read only.
void waitForOneKey() {
    termios saved{};
    const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios single = saved;
        single.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        single.c_cc[VMIN] = 1;
        single.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &single);
    }
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {
    }
    if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

class Probe {
  public:
    Probe(std::string scenario, runtime::ErrorCode number)
        : scenario_(std::move(scenario)), number_(number) {
        runtime::ProgramSlots& s = program_.slots();
        s.consoleStart = [this] {
            if (scenario_ == "startup-error") raiseHere(runtime::errc::IllegalFunctionCall);
        };
        s.consoleEnd = [] { note("console end"); };
        s.filesEnd = [this] {
            note("files end");
            if (scenario_ == "end-error" && ++closes_ == 1) raiseHere(runtime::errc::DiskFull);
        };
        s.mainRoutine = [this] { mainRoutine(); };
        s.abandonStatement = [] { note("abandon"); };
        s.writeDirect = [](std::string_view text) { writeAll(STDOUT_FILENO, text); };
        s.discardTypeAhead = [] {
            if (isatty(STDIN_FILENO) != 0) tcflush(STDIN_FILENO, TCIFLUSH);
        };
        s.waitForKey = waitForOneKey;
        s.platformEnd = [] { note("platform end"); };
    }

    int run() { return program_.startProgram(); }
    bool known() const {
        for (const char* name :
             {"normal", "raise", "raise-before-handler", "raise-with-handler", "raise-in-handler",
              "handler-reads-number", "handler-off", "startup-error", "end-error", "break"}) {
            if (scenario_ == name) return true;
        }
        return false;
    }

  private:
    void installHandler(std::function<void()> body) {
        errors_.setErrorHandler([this, body] {
            note("handler entered");
            body();
            program_.endProgram();
        });
    }

    void mainRoutine() {
        if (scenario_ == "normal") {
            writeAll(STDOUT_FILENO, "main done");
        } else if (scenario_ == "raise" || scenario_ == "raise-before-handler") {
            raiseHere(number_);
        } else if (scenario_ == "raise-with-handler") {
            installHandler([] {});
            raiseHere(number_);
        } else if (scenario_ == "raise-in-handler") {
            installHandler([] { raiseHere(runtime::errc::DiskFull); });
            raiseHere(runtime::errc::PathFileAccessError);
        } else if (scenario_ == "handler-reads-number") {
            installHandler([this] {
                writeAll(STDOUT_FILENO, "number " + std::to_string(errors_.lastErrorNumber()));
            });
            raiseHere(number_);
        } else if (scenario_ == "handler-off") {
            installHandler([this] { errors_.setErrorHandler({}); });
            raiseHere(number_);
        } else if (scenario_ == "end-error") {
            installHandler([] {});
        } else if (scenario_ == "break") {
            installHandler([] {});
            writeAll(STDOUT_FILENO, "typed");
            program_.breakEnd();
        }
    }

    std::string scenario_;
    runtime::ErrorCode number_;
    int closes_ = 0;
    runtime::RunTimeErrors errors_;
    runtime::Program program_{errors_};
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const auto number =
        static_cast<runtime::ErrorCode>(argc > 2 ? std::strtol(argv[2], nullptr, 0) : 0);
    Probe probe(argv[1], number);
    if (!probe.known()) return 2;
    return probe.run();
}
