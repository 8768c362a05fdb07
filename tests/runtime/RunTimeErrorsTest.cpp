/*
 * Checks how a raised error goes either to the installed handler or to the standard report.
 * takeOver records the error and returns the handler to enter, or an empty function when the error
 * is to be reported; entering it is left to the caller. Handing over also marks the handler as
 * running, and that mark makes takeOver refuse the next error, so the order of calls on one object
 * matters and the tests do not share one. standardReport needs no object, only a code and a place.
 */
#include "runtime/RunTimeErrors.h"

#include <gtest/gtest.h>

#include "runtime/Messages.h"

namespace mentry {

using runtime::raiseError;

namespace {

// installed and running are the state before the error; handed is the expected result and also the
// expected running mark afterwards.
struct HandOver {
    runtime::ErrorCode code;
    bool installed;
    bool running;
    bool handed;
};

TEST(RunTimeErrors, HandsOverOnlyOrdinaryErrorsToAnIdleInstalledHandler) {
    // The range handed over is 1 to 255: both ends are tried, and 0x0100, which is 256, is already
    // refused. Number 1 is handed over although it has no message of its own.
    const HandOver cases[] = {
        {61, true, false, true},      {1, true, false, true},       {255, true, false, true},
        {61, false, false, false},    {61, true, true, false},      {0x8000, true, false, false},
        {0x800D, true, false, false}, {0x9007, true, false, false}, {0x9801, true, false, false},
        {0x9802, true, false, false}, {0x0100, true, false, false},
    };
    for (const HandOver& c : cases) {
        runtime::RunTimeErrors errors;
        if (c.installed) errors.setErrorHandler([] {});
        // Sets the mark directly, so the busy case needs no first error.
        errors.setHandlerRunning(c.running);
        const bool handed = static_cast<bool>(errors.takeOver(runtime::RaisedError{c.code, {}}));
        EXPECT_EQ(handed, c.handed) << std::hex << c.code;
        EXPECT_EQ(errors.currentErrorCode(), c.code);
        // Handing over marks the handler running; a report clears it.
        EXPECT_EQ(errors.handlerRunning(), c.handed) << std::hex << c.code;
    }
}

TEST(RunTimeErrors, ASecondErrorWhileTheHandlerRunsIsNotHandedOver) {
    runtime::RunTimeErrors errors;
    int entered = 0;
    errors.setErrorHandler([&] { ++entered; });
    // The second pair of parentheses enters the handler. It returns without ending a program, so
    // the running mark stays set for the next error.
    errors.takeOver(runtime::RaisedError{runtime::errc::PathFileAccessError, {}})();
    EXPECT_EQ(errors.lastErrorNumber(), runtime::errc::PathFileAccessError);
    EXPECT_FALSE(errors.takeOver(runtime::RaisedError{runtime::errc::DiskFull, {}}));
    EXPECT_EQ(entered, 1);
    // The number is updated even though the second error was not handed over.
    EXPECT_EQ(errors.lastErrorNumber(), runtime::errc::DiskFull);
}

TEST(RunTimeErrors, TheLastHandlerInstalledIsTheOneEntered) {
    runtime::RunTimeErrors errors;
    int first = 0, second = 0;
    errors.setErrorHandler([&] { ++first; });
    errors.setErrorHandler([&] { ++second; });
    errors.takeOver(runtime::RaisedError{runtime::errc::IllegalFunctionCall, {}})();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(RunTimeErrors, InstallingNoneSwitchesTrappingOff) {
    runtime::RunTimeErrors errors;
    errors.setErrorHandler([] {});
    // No error is being handled here, so removing the handler has nothing to raise again.
    EXPECT_NO_THROW(errors.setErrorHandler({}));
    EXPECT_FALSE(errors.takeOver(runtime::RaisedError{runtime::errc::DiskFull, {}}));
}

TEST(RunTimeErrors, InstallingNoneInsideTheHandlerRaisesItsErrorAgain) {
    runtime::RunTimeErrors errors;
    errors.setErrorHandler([] {});
    // The returned handler is not entered; the running mark that takeOver sets is enough to count
    // as being inside it.
    ASSERT_TRUE(errors.takeOver(runtime::RaisedError{runtime::errc::PathFileAccessError,
                                                     runtime::FailingPlace{0x1234, 0x0042}}));
    try {
        errors.setErrorHandler({});
        FAIL() << "no error raised";
    } catch (const runtime::RaisedError& again) {
        EXPECT_EQ(again.code, runtime::errc::PathFileAccessError);
        // The report of the error raised again names the place where it first failed.
        EXPECT_EQ(again.place.segment, 0x1234);
        EXPECT_EQ(again.place.offset, 0x0042);
    }
    // The error raised again must find no handler, or it would enter the same one a second time.
    EXPECT_FALSE(errors.takeOver(runtime::RaisedError{runtime::errc::PathFileAccessError, {}}));
}

TEST(RunTimeErrors, StandardReportOfAnOrdinaryError) {
    // Segment and offset are written as four upper-case hex digits with leading zeros, so 0x00F0
    // becomes 00F0.
    EXPECT_EQ(runtime::RunTimeErrors::standardReport(61, runtime::FailingPlace{0x0A1B, 0x00F0}),
              "\r\nDisk full in line No line number in module VARPELIN at address 0A1B:00F0\r\n");
    EXPECT_EQ(runtime::RunTimeErrors::standardReport(66, runtime::FailingPlace{0xFFFF, 0}),
              "\r\nUnprintable error in line No line number in module VARPELIN at address "
              "FFFF:0000\r\n");
}

TEST(RunTimeErrors, StandardReportOfAnInternalError) {
    // An internal code outside the start-up group still gets the full report with its address.
    EXPECT_EQ(runtime::RunTimeErrors::standardReport(0x9007, runtime::FailingPlace{0xBEEF, 0x0001}),
              "\r\nOut of stack space in line No line number in module VARPELIN at address "
              "BEEF:0001\r\n");
}

TEST(RunTimeErrors, StandardReportOfAStartUpErrorIsItsMessageOnly) {
    // A place is passed on purpose: it must leave no trace in the text.
    for (runtime::ErrorCode code : std::to_array<runtime::ErrorCode>({0x9800, 0x9801, 0x9802})) {
        EXPECT_EQ(runtime::RunTimeErrors::standardReport(code, runtime::FailingPlace{1, 2}),
                  "\r\n" + std::string(runtime::errorMessage(code)) + "\r\n");
    }
    EXPECT_EQ(runtime::RunTimeErrors::standardReport(0x9801, {}),
              "\r\nError during run-time initialization\r\n");
}

TEST(RunTimeErrors, EachRaisingCallHasItsOwnFixedPlace) {
    auto placeHere = [](int which) {
        try {
            // The two calls look alike but must stay separate. They raise the same code, so only
            // the calling place can make the results differ.
            if (which == 0) raiseError(5);
            raiseError(5);
        } catch (const runtime::RaisedError& e) {
            return e.place;
        }
        return runtime::FailingPlace{};
    };
    const runtime::FailingPlace first = placeHere(0), again = placeHere(0), other = placeHere(1);
    EXPECT_EQ(first.segment, again.segment);
    EXPECT_EQ(first.offset, again.offset);
    EXPECT_NE(first.offset, other.offset);
}

}  // namespace
}  // namespace mentry
