#include "runtime/RunTimeErrors.h"
#include "runtime/LineEnd.h"

#include <cstdio>

#include "posix/WriteAll.h"
#include "runtime/Messages.h"

namespace mentry::runtime {

FailingPlace placeOf(const char* fileName, unsigned line) {
    // A stable pair for each raising call: a hash of its file as the segment, its line as the
    // offset, so the same failure always shows the same address.
    std::uint16_t hash = 0x1D0F;
    for (const char* p = fileName; *p != '\0'; ++p) {
        hash = static_cast<std::uint16_t>(hash * 31 + static_cast<unsigned char>(*p));
    }
    return FailingPlace{hash, static_cast<std::uint16_t>(line)};
}

void RunTimeErrors::setErrorHandler(Handler handler) {
    handler_ = std::move(handler);
    // The error raised again is the one the handler was given, so its report names the place
    // where it first failed, not this call.
    if (!handler_ && handlerRunning_) throw RaisedError{currentErrorCode_, failingPlace_};
}

RunTimeErrors::Handler RunTimeErrors::takeOver(const RaisedError& error) {
    currentErrorCode_ = error.code;
    if (isOrdinaryError(error.code) && !handlerRunning_ && handler_) {
        failingPlace_ = error.place;
        handlerRunning_ = true;
        return handler_;
    }
    handlerRunning_ = false;
    return {};
}

std::string RunTimeErrors::standardReport(ErrorCode code, FailingPlace place) {
    std::string report(kLineEnd);
    report += errorMessage(code);
    if (code < errc::RequiresDos210) {
        if (code < 0x9400) {
            report += messageText(0x8008);
            report += messageText(0x800A);
            report += messageText(0x9400);
        }
        report += messageText(0x800B);
        report += "VARPELIN";
        report += messageText(0x800C);
        char address[16];
        std::snprintf(address, sizeof address, "%04X:%04X", place.segment, place.offset);
        report += address;
    }
    report += kLineEnd;
    return report;
}

}  // namespace mentry::runtime
