#include "program/SoakSession.h"

#include <signal.h>
#include <sys/syscall.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <mutex>
#include <regex>
#include <vector>

#include "program/MonsterRun.h"
#include "support/ChildProcess.h"

namespace mentry::test {

namespace {

// Ctrl+U erases whatever the random keys left in the answer, and 5 is a valid answer to every
// question; at the map character the Ctrl+U is the key and "5" answers the colour ahead.
constexpr char kCtrlU = 0x15;
const std::string kTailAnswer = kCtrlU + std::string("5\r");
// Eleven questions, each perhaps missed once when the random keys left half a sequence behind.
constexpr int kMostTailAnswers = 40;
// A program that neither waits for keys nor ends in this time is taken to be stuck.
constexpr long long kMostBusyMs = 5000;
const std::string kHitAnyKey = "Hit any key to return to system";
const std::string kUnexpectedError = "Odottamaton virhe";
constexpr int kSoakRows = 25, kSoakColumns = 80;

std::unique_ptr<PtyScreen> startFor(const TempDir& dir, const SoakScript& script) {
    // Opening a pseudo-terminal names it in a static buffer, and a fork copies descriptors not
    // yet marked close-on-exec: one dialogue starts at a time.
    static std::mutex starting;
    std::lock_guard lock(starting);
    return startOnTerminal(
        dir, PtyOptions{.rows = script.rows, .columns = script.columns, .echo = false});
}

bool isPollSyscall(long number) {
#ifdef SYS_poll
    if (number == SYS_poll) return true;
#endif
    return number == SYS_ppoll;
}

// Once the program has given the terminal back, the terminal itself echoes what is typed: no
// key may go after that, or the echo would count as the program's output.
bool programHoldsTerminal(const PtyScreen& screen) {
    return !screen.exited() && !screen.termiosRestored();
}

// Blocked in poll on the keyboard (with its break and wake-up pipes; an output wait watches one
// descriptor): what is sent now is read while the terminal is still the program's, because it gives
// the terminal back only after reading. Where the system does not say, the answer is yes.
bool waitingForKeys(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    std::string descriptors, count;
    if (!(in >> number >> descriptors >> count)) return true;
    const bool polling = isPollSyscall(number);
    return polling && std::stoul(count, nullptr, 16) >= 2;
}

// False when the program gave the terminal back meanwhile (or seems stuck: the tail then tells).
bool untilWaitingForKeys(PtyScreen& screen) {
    const long long deadline = nowMs() + kMostBusyMs;
    while (programHoldsTerminal(screen) && nowMs() < deadline) {
        if (waitingForKeys(screen.pid())) return true;
        screen.pump(1);
    }
    return false;
}

void play(PtyScreen& screen, const SoakScript& script) {
    for (const SoakStep& step : script.steps) {
        if (!untilWaitingForKeys(screen)) return;
        switch (step.kind) {
            case SoakStep::Kind::Keys:
                screen.send(step.bytes);
                break;
            case SoakStep::Kind::Interrupt:
                screen.signal(SIGINT);
                break;
            case SoakStep::Kind::Resize:
                screen.resize(step.rows, step.columns);
                break;
        }
        screen.pump(step.pauseMs);
    }
}

// Answers whatever is asked until the program ends; the break end's "Hit any key" takes the
// answer's first key that comes after it is ready.
int finish(PtyScreen& screen) {
    screen.waitQuiet(100, 5000);
    for (int sent = 0; sent < kMostTailAnswers && untilWaitingForKeys(screen); ++sent) {
        screen.send(kTailAnswer);
        screen.waitQuiet(30, 3000);
    }
    return screen.waitExit(5000);
}

void addProblem(std::string& problems, const std::string& problem) {
    problems += "  - " + problem + "\n";
}

void checkScreen(const PtyScreen& screen, std::string& problems) {
    CursorState cursor = screen.cursor();
    if (cursor.row > kSoakRows || cursor.column > kSoakColumns)
        addProblem(problems, "cursor outside 80x25 at row " + std::to_string(cursor.row) +
                                 ", column " + std::to_string(cursor.column));
    for (int row = 1; row <= screen.rows(); ++row) {
        if (row > kSoakRows) {
            if (!screen.rowText(row).empty())
                addProblem(problems, "row " + std::to_string(row) + " drawn");
            continue;
        }
        for (int column = kSoakColumns + 1; column <= screen.columns(); ++column) {
            if (screen.cell(row, column).text == " ") continue;
            addProblem(problems, "row " + std::to_string(row) + " drawn beyond column 80");
            break;
        }
    }
    if (screen.screenText().find(kUnexpectedError) != std::string::npos)
        addProblem(problems, "an unexpected error was reported");
}

void checkClosingScreen(const PtyScreen& screen, std::string& problems) {
    if (screen.rowText(1) != "Ei virheit\xC3\xA4." || screen.rowText(4) != "rivi.")
        addProblem(problems, "the closing text is not on rows 1 to 4");
}

std::size_t significantDigits(const std::string& number) {
    std::string digits;
    for (char c : number.substr(0, number.find('E')))
        if (std::isdigit(static_cast<unsigned char>(c)) != 0) digits += c;
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? 0 : digits.size() - first;
}

// The last eight parts are the numbers, whatever commas the name and the map key hold: each a
// number text of at most seven significant digits, and the colour and the accuracy greater than 0
// and less than 11.
void checkNumbers(const std::string& line, std::string& problems) {
    static const std::regex kNumberText(
        "-?([1-9][0-9]*(\\.[0-9]+)?|0|\\.[0-9]+)(E[-+][0-9][0-9])?");
    std::vector<std::string> numbers;
    std::size_t end = line.size();
    for (int part = 0; part < 8; ++part) {
        const std::size_t comma = line.rfind(',', end - 1);
        numbers.insert(numbers.begin(), line.substr(comma + 1, end - comma - 1));
        end = comma;
    }
    for (const std::string& number : numbers) {
        if (!std::regex_match(number, kNumberText) || significantDigits(number) > 7)
            addProblem(problems, "not a number text: " + cLiteral(number));
    }
    for (const std::string* ranged : {&numbers.front(), &numbers.back()}) {
        const float value = std::strtof(ranged->c_str(), nullptr);
        if (!(value > 0.0f && value < 11.0f))
            addProblem(problems, "colour or accuracy out of range: " + *ranged);
    }
}

// Empty after a break; otherwise exactly one line ending in CR LF with at least 11 parts (a
// quoted name may hold commas of its own).
void checkDataFile(const std::string& file, bool brokeOff, std::string& problems) {
    if (brokeOff) {
        if (!file.empty()) addProblem(problems, "a break end wrote " + cLiteral(file));
        return;
    }
    const bool oneLine = file.size() >= 2 && file.find("\r\n") == file.size() - 2;
    if (!oneLine || std::count(file.begin(), file.end(), ',') < 10) {
        addProblem(problems, "MONSTERS.DAT is not one whole line: " + cLiteral(file));
        return;
    }
    checkNumbers(file.substr(0, file.size() - 2), problems);
}

std::string checkEnd(const PtyScreen& screen, const SoakScript& script, int exitCode,
                     const std::string& file, bool brokeOff) {
    std::string problems;
    const int expectedCode = brokeOff ? 130 : 0;  // the break end, or the line written
    if (exitCode != expectedCode) addProblem(problems, "exit code " + std::to_string(exitCode));
    if (!screen.terminalRestored()) addProblem(problems, "terminal not given back");
    if (brokeOff && !script.breaks()) addProblem(problems, "a break end without a break key");
    checkScreen(screen, problems);
    if (!brokeOff) checkClosingScreen(screen, problems);
    checkDataFile(file, brokeOff, problems);
    return problems;
}

SoakOutcome failed(const SoakScript& script, const std::string& problems, const PtyScreen* screen) {
    std::string report = problems + "key script, " + describe(script);
    if (screen != nullptr) report += "screen at the end:\n" + screen->screenText() + "\n";
    return SoakOutcome{false, false, report, {}};
}

}  // namespace

SoakOutcome runSoakDialogue(const SoakScript& script) {
    std::unique_ptr<PtyScreen> screen;
    try {
        TempDir dir;
        screen = startFor(dir, script);
        if (!screen->waitForText(kNamePromptUtf8, 10000))
            return failed(script, "  - no first question\n", screen.get());
        play(*screen, script);
        const int exitCode = finish(*screen);
        if (exitCode == -1) return failed(script, "  - did not end\n", screen.get());
        // The break end, or SIGINT, which ends the run as SIGTERM does.
        const bool brokeOff =
            screen->screenText().find(kHitAnyKey) != std::string::npos || exitCode == 130;
        const std::string file = dir.readFile("MONSTERS.DAT");
        const std::string problems = checkEnd(*screen, script, exitCode, file, brokeOff);
        if (!problems.empty()) return failed(script, problems, screen.get());
        return SoakOutcome{true, brokeOff, {}, file};
    } catch (const std::exception& error) {
        return failed(script, std::string("  - ") + error.what() + "\n", screen.get());
    }
}

}  // namespace mentry::test
