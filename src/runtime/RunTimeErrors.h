#pragma once
// The error state of the run: the current code, the one installable handler and the rules by which
// an error reaches it, and the standard report of an error that no handler takes.
#include <functional>
#include <string>

#include "runtime/RaiseError.h"

namespace mentry::runtime {

class RunTimeErrors {
  public:
    using Handler = std::function<void()>;

    // Replaces any earlier handler. Installing none while the handler runs raises the current
    // error again, which then meets no handler.
    void setErrorHandler(Handler handler);
    std::int16_t lastErrorNumber() const { return static_cast<std::int16_t>(currentErrorCode_); }
    bool handlerRunning() const { return handlerRunning_; }

    ErrorCode currentErrorCode() const { return currentErrorCode_; }
    void setCurrentErrorCode(ErrorCode code) { currentErrorCode_ = code; }
    void setHandlerRunning(bool running) { handlerRunning_ = running; }

    // Steps after a raise: records the code and returns the handler when the error may be handed
    // to it (ordinary code, no handler running, one installed; it is then marked running).
    // Returns an empty handler when the standard report must be given instead.
    Handler takeOver(const RaisedError& error);

    // The standard report's bytes for `code` at `place`, line ends included.
    static std::string standardReport(ErrorCode code, FailingPlace place);

  private:
    ErrorCode currentErrorCode_ = 0;
    bool handlerRunning_ = false;
    Handler handler_;
    FailingPlace failingPlace_;
};

}  // namespace mentry::runtime
