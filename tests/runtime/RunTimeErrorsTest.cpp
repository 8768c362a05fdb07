#include "runtime/RunTimeErrors.h"

#include <gtest/gtest.h>

#include "runtime/Messages.h"

namespace mentry {
namespace {

struct HandOver {
    ErrorCode code;
    bool installed;
    bool running;
    bool handed;
};

TEST(RunTimeErrors, HandsOverOnlyOrdinaryErrorsToAnIdleInstalledHandler) {
    const HandOver cases[] = {
        {61, true, false, true},      {1, true, false, true},       {255, true, false, true},
        {61, false, false, false},    {61, true, true, false},      {0x8000, true, false, false},
        {0x800D, true, false, false}, {0x9007, true, false, false}, {0x9801, true, false, false},
        {0x9802, true, false, false}, {0x0100, true, false, false},
    };
    for (const HandOver& c : cases) {
        RunTimeErrors errors;
        if (c.installed) errors.setErrorHandler([] {});
        errors.setHandlerRunning(c.running);
        const bool handed = static_cast<bool>(errors.takeOver(RaisedError{c.code, {}}));
        EXPECT_EQ(handed, c.handed) << std::hex << c.code;
        EXPECT_EQ(errors.currentErrorCode(), c.code);
        // Handing over marks the handler running; a report clears it.
        EXPECT_EQ(errors.handlerRunning(), c.handed) << std::hex << c.code;
    }
}

TEST(RunTimeErrors, ASecondErrorWhileTheHandlerRunsIsNotHandedOver) {
    RunTimeErrors errors;
    int entered = 0;
    errors.setErrorHandler([&] { ++entered; });
    errors.takeOver(RaisedError{errc::PathFileAccessError, {}})();
    EXPECT_EQ(errors.lastErrorNumber(), errc::PathFileAccessError);
    EXPECT_FALSE(errors.takeOver(RaisedError{errc::DiskFull, {}}));
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(errors.lastErrorNumber(), errc::DiskFull);
}

TEST(RunTimeErrors, TheLastHandlerInstalledIsTheOneEntered) {
    RunTimeErrors errors;
    int first = 0, second = 0;
    errors.setErrorHandler([&] { ++first; });
    errors.setErrorHandler([&] { ++second; });
    errors.takeOver(RaisedError{errc::IllegalFunctionCall, {}})();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(RunTimeErrors, InstallingNoneSwitchesTrappingOff) {
    RunTimeErrors errors;
    errors.setErrorHandler([] {});
    EXPECT_NO_THROW(errors.setErrorHandler({}));
    EXPECT_FALSE(errors.takeOver(RaisedError{errc::DiskFull, {}}));
}

TEST(RunTimeErrors, InstallingNoneInsideTheHandlerRaisesItsErrorAgain) {
    RunTimeErrors errors;
    errors.setErrorHandler([] {});
    ASSERT_TRUE(
        errors.takeOver(RaisedError{errc::PathFileAccessError, FailingPlace{0x1234, 0x0042}}));
    try {
        errors.setErrorHandler({});
        FAIL() << "no error raised";
    } catch (const RaisedError& again) {
        EXPECT_EQ(again.code, errc::PathFileAccessError);
        // The report of the error raised again names the place where it first failed.
        EXPECT_EQ(again.place.segment, 0x1234);
        EXPECT_EQ(again.place.offset, 0x0042);
    }
    EXPECT_FALSE(errors.takeOver(RaisedError{errc::PathFileAccessError, {}}));
}

TEST(RunTimeErrors, StandardReportOfAnOrdinaryError) {
    EXPECT_EQ(RunTimeErrors::standardReport(61, FailingPlace{0x0A1B, 0x00F0}),
              "\r\nDisk full in line No line number in module VARPELIN at address 0A1B:00F0\r\n");
    EXPECT_EQ(RunTimeErrors::standardReport(66, FailingPlace{0xFFFF, 0}),
              "\r\nUnprintable error in line No line number in module VARPELIN at address "
              "FFFF:0000\r\n");
}

TEST(RunTimeErrors, StandardReportOfAnInternalError) {
    EXPECT_EQ(RunTimeErrors::standardReport(0x9007, FailingPlace{0xBEEF, 0x0001}),
              "\r\nOut of stack space in line No line number in module VARPELIN at address "
              "BEEF:0001\r\n");
}

TEST(RunTimeErrors, StandardReportOfAStartUpErrorIsItsMessageOnly) {
    for (ErrorCode code : std::to_array<ErrorCode>({0x9800, 0x9801, 0x9802})) {
        EXPECT_EQ(RunTimeErrors::standardReport(code, FailingPlace{1, 2}),
                  "\r\n" + std::string(errorMessage(code)) + "\r\n");
    }
    EXPECT_EQ(RunTimeErrors::standardReport(0x9801, {}),
              "\r\nError during run-time initialization\r\n");
}

TEST(RunTimeErrors, EachRaisingCallHasItsOwnFixedPlace) {
    auto placeHere = [](int which) {
        try {
            if (which == 0) raiseError(5);
            raiseError(5);
        } catch (const RaisedError& e) {
            return e.place;
        }
        return FailingPlace{};
    };
    const FailingPlace first = placeHere(0), again = placeHere(0), other = placeHere(1);
    EXPECT_EQ(first.segment, again.segment);
    EXPECT_EQ(first.offset, again.offset);
    EXPECT_NE(first.offset, other.offset);
}

}  // namespace
}  // namespace mentry
