// The frame's texts, byte for byte, with both standard streams redirected to pipes.
#include <gtest/gtest.h>

#include <regex>

#include "ProbeRun.h"
#include "runtime/Program.h"

namespace mentry::test {
namespace {

// Counts matches that may overlap, because the search resumes one character past the start of the
// last hit: "aa" occurs twice in "aaa". Text without the piece gives 0, which the tests use to
// show that a step did not run.
long occurrences(const std::string& text, const std::string& piece) {
    long n = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

// The pattern has to cover the whole text, so output before or after the report fails the check as
// well.
bool matches(const std::string& text, const std::string& pattern) {
    return std::regex_match(text, std::regex(pattern));
}

// Comparing standard error as one string pins the order of the three endings as well as their
// presence.
TEST(FrameReport, NormalRunEndsQuietlyWithCode0) {
    const PipeResult r = runProbe("normal");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "main done");
    EXPECT_EQ(r.err, "files end\nconsole end\nplatform end\n");
}

TEST(FrameReport, UnhandledErrorsGiveTheStandardReportAndExitCode1) {
    struct Case {
        const char* scenario;
        const char* number;
        const char* message;
    };
    // The number goes to the probe as text, in decimal or hexadecimal. Numbers 66 and 1 share the
    // fallback message.
    const Case cases[] = {
        {"raise-before-handler", "61", "Disk full"},
        {"raise-before-handler", "75", "Path/File access error"},
        {"raise", "66", "Unprintable error"},
        {"raise", "1", "Unprintable error"},
        // Internal errors never reach an installed handler.
        {"raise-with-handler", "0x9007", "Out of stack space"},
        {"raise-with-handler", "0x9000", "String space corrupt"},
    };
    for (const Case& c : cases) {
        const PipeResult r = runProbe(c.scenario, c.number);
        EXPECT_EQ(r.exitCode, runtime::exitcode::Failed) << c.number;
        EXPECT_TRUE(matches(r.out, reportPattern(c.message))) << c.number << ": " << r.out;
        // For the raise-with-handler rows this is the real check: the installed handler must leave
        // no trace.
        EXPECT_EQ(occurrences(r.err, "handler entered"), 0) << c.number;
        EXPECT_EQ(occurrences(r.err, "console end"), 1) << c.number;
    }
}

TEST(FrameReport, ErrorInsideTheHandlerReportsTheSecondErrorOnly) {
    const PipeResult r = runProbe("raise-in-handler");
    EXPECT_EQ(r.exitCode, runtime::exitcode::Failed);
    // A whole match on the second error's message leaves no room for a report of the first one
    // beside it.
    EXPECT_TRUE(matches(r.out, reportPattern("Disk full"))) << r.out;
    EXPECT_EQ(occurrences(r.err, "handler entered"), 1);
    EXPECT_EQ(occurrences(r.err, "abandon"), 2);
}

TEST(FrameReport, HandlerReadsTheRaisedNumber) {
    for (const char* number : {"75", "61", "5", "255"}) {
        const PipeResult r = runProbe("handler-reads-number", number);
        EXPECT_EQ(r.exitCode, runtime::exitcode::Failed);
        // Exact equality also rules out a report after the number, although the run ends with the
        // failure code.
        EXPECT_EQ(r.out, std::string("number ") + number);
    }
}

// The second run raises the same error by the plain scenario and serves as the reference for the
// whole report.
TEST(FrameReport, SwitchingTrappingOffInsideTheHandlerReportsItsErrorWhereItFailed) {
    const PipeResult off = runProbe("handler-off", "75");
    const PipeResult plain = runProbe("raise", "75");
    EXPECT_EQ(off.exitCode, runtime::exitcode::Failed);
    EXPECT_TRUE(matches(off.out, reportPattern("Path/File access error"))) << off.out;
    EXPECT_EQ(occurrences(off.err, "handler entered"), 1);
    EXPECT_EQ(off.out, plain.out);  // the same raising call, so the same address
}

TEST(FrameReport, StartUpErrorIsItsMessageBetweenTwoLineEnds) {
    const PipeResult r = runProbe("startup-error");
    EXPECT_EQ(r.exitCode, runtime::exitcode::Failed);
    EXPECT_EQ(r.out, "\r\nError during run-time initialization\r\n");
    // The console is not ended here, yet the platform still is, exactly once.
    EXPECT_EQ(occurrences(r.err, "console end"), 0);  // never taken over
    EXPECT_EQ(occurrences(r.err, "platform end"), 1);
}

TEST(FrameReport, ErrorWhileClosingChannelsIsReportedAndTheCloseRunsAgain) {
    const PipeResult r = runProbe("end-error");
    EXPECT_EQ(r.exitCode, runtime::exitcode::Failed);
    EXPECT_TRUE(matches(r.out, reportPattern("Disk full"))) << r.out;
    // One ending is the close that fails, the other is the repeated close.
    EXPECT_EQ(occurrences(r.err, "files end"), 2);
    EXPECT_EQ(occurrences(r.err, "handler entered"), 0);
}

TEST(FrameReport, BreakWritesItsTextRightBehindTheOutput) {
    const PipeResult r = runProbe("break");
    EXPECT_EQ(r.exitCode, runtime::exitcode::Break);
    // Exact equality: no line end stands before the break text or after it.
    EXPECT_EQ(r.out, "typed*Break*");
    EXPECT_EQ(occurrences(r.err, "handler entered"), 0);
}

}  // namespace
}  // namespace mentry::test
