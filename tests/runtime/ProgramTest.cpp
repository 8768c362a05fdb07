// The program's lifetime in-process: which slots run, in which order, on each way out.
#include "runtime/Program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>

namespace mentry {

using runtime::raiseError;

namespace {

// Each test gets a fresh program whose slots write to one shared log, so the order across
// different slots can be compared. A test replaces single slots before it calls startProgram; a
// replaced slot leaves no log entry unless the new one writes it.
class ProgramLife : public ::testing::Test {
  protected:
    ProgramLife() {
        runtime::ProgramSlots& s = program.slots();
        s.consoleStart = [this] { log.push_back("consoleStart"); };
        s.consoleEnd = [this] { log.push_back("consoleEnd"); };
        s.filesEnd = [this] { log.push_back("filesEnd"); };
        s.abandonStatement = [this] { log.push_back("abandon"); };
        // The text is kept twice: joined in out for checks of the exact output, and as a log entry
        // to show when it was written among the other slots.
        s.writeDirect = [this](std::string_view text) {
            out += text;
            log.push_back("write:" + std::string(text));
        };
        s.discardTypeAhead = [this] { log.push_back("discard"); };
        s.waitForKey = [] {};  // the prompt's key, when this process runs on a terminal
        s.platformEnd = [this] { log.push_back("platformEnd"); };
    }

    void installHandler() {
        errors.setErrorHandler([this] {
            // The number is read while the handler runs, so the entry shows what a handler would
            // see, such as "handler 75".
            log.push_back("handler " + std::to_string(errors.lastErrorNumber()));
            program.endProgram();
        });
    }
    long count(const std::string& entry) const { return std::ranges::count(log, entry); }

    // Must stay above program: members are constructed in the order of their declaration, and
    // program's initializer takes errors.
    runtime::RunTimeErrors errors;
    runtime::Program program{errors};
    std::vector<std::string> log;
    std::string out;
};

TEST_F(ProgramLife, NormalRunRunsEachSlotOnceInOrder) {
    program.slots().mainRoutine = [this] { log.push_back("main"); };
    EXPECT_EQ(program.startProgram(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"consoleStart", "main", "filesEnd", "consoleEnd",
                                             "platformEnd"}));
    EXPECT_EQ(errors.currentErrorCode(), 0);
    EXPECT_TRUE(out.empty());
}

TEST_F(ProgramLife, HandledErrorAbandonsTheStatementThenEntersTheHandler) {
    installHandler();
    program.slots().mainRoutine = [] { raiseError(runtime::errc::PathFileAccessError); };
    EXPECT_EQ(program.startProgram(), runtime::exitcode::Failed);
    EXPECT_EQ(log, (std::vector<std::string>{"consoleStart", "abandon", "handler 75", "filesEnd",
                                             "consoleEnd", "platformEnd"}));
    EXPECT_TRUE(out.empty());  // the handler's end clears the code: no prompt
}

TEST_F(ProgramLife, ExhaustedMemoryReachesTheHandlerAsError7) {
    installHandler();
    // Thrown directly, not through raiseError, to show that startProgram turns a failed allocation
    // into error 7.
    program.slots().mainRoutine = [] { throw std::bad_alloc(); };
    EXPECT_EQ(program.startProgram(), runtime::exitcode::Failed);
    EXPECT_EQ(count("handler 7"), 1);
}

TEST_F(ProgramLife, ErrorWhileClosingChannelsIsReportedAndTheCloseRunsAgain) {
    installHandler();
    program.slots().mainRoutine = [] {};
    // Only the first close raises. The second one succeeds, so the end of the program can finish;
    // a slot that raised on each call would not show that.
    int closes = 0;
    program.slots().filesEnd = [&] {
        log.push_back("filesEnd");
        if (++closes == 1) raiseError(runtime::errc::DiskFull);
    };
    EXPECT_EQ(program.startProgram(), runtime::exitcode::Failed);
    EXPECT_EQ(count("filesEnd"), 2);
    // The handler is installed and idle, yet an error raised while the program ends goes to the
    // report instead.
    EXPECT_EQ(count("handler 61"), 0);
    EXPECT_TRUE(out.starts_with("\r\nDisk full in line "));
    EXPECT_EQ(errors.currentErrorCode(), runtime::errc::DiskFull);
    EXPECT_EQ(count("consoleEnd"), 1);
}

TEST_F(ProgramLife, ConsoleThatCannotStartIsAStartUpError) {
    installHandler();
    // The code raised here is 5, but the checks below expect the start-up error in its place, both
    // in the text and in the current code.
    program.slots().consoleStart = [] { raiseError(runtime::errc::IllegalFunctionCall); };
    program.slots().mainRoutine = [this] { log.push_back("main"); };
    EXPECT_EQ(program.startProgram(), runtime::exitcode::Failed);
    EXPECT_EQ(out, "\r\nError during run-time initialization\r\n");  // and no prompt
    EXPECT_EQ(errors.currentErrorCode(), runtime::errc::RunTimeInitialization);
    EXPECT_EQ(count("main"), 0);
    EXPECT_EQ(count("consoleEnd"), 0);  // the console was never taken over
    EXPECT_EQ(count("platformEnd"), 1);
}

TEST_F(ProgramLife, BreakEndDiscardsTypeAheadThenWritesBreakAndEnds) {
    installHandler();
    program.slots().mainRoutine = [this] {
        // Leaves the output in the middle of a row, to show that the break text follows with no
        // line end between.
        program.slots().writeDirect("abc");
        program.breakEnd();
    };
    EXPECT_EQ(program.startProgram(), runtime::exitcode::Break);
    // Only the beginning is compared, since a prompt may follow when the tests run on a terminal.
    EXPECT_TRUE(out.starts_with("abc*Break*"));
    // A missing entry is found as end(), so a missing discard or break text makes one of the two
    // comparisons fail.
    const auto discard = std::ranges::find(log, "discard");
    const auto breakText = std::ranges::find(log, "write:*Break*");
    EXPECT_LT(discard, breakText);
    EXPECT_LT(breakText, std::ranges::find(log, "filesEnd"));
    EXPECT_EQ(errors.currentErrorCode(), runtime::errc::Break);
    EXPECT_EQ(count("handler 0"), 0);
}

}  // namespace
}  // namespace mentry
