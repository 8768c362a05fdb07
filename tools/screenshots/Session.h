#pragma once
// The program on an 80 x 25 pseudo-terminal with the exact PC colours, driven the way a user
// does: wait for a prompt, type, look. Any screen that does not come fails the whole picture run.
#include <memory>
#include <string>
#include <vector>

#include "ScreenPicture.h"
#include "support/PtyScreen.h"

namespace mentry::shots {

class Session {
  public:
    Session(std::vector<std::string> argv, const std::string& workDir);

    // Waits until `row` reads `text` (trailing blanks aside) and the output has settled.
    void waitRow(int row, const std::string& text);
    // Types `answer` behind the prompt on `row` without ending the line, and waits for its echo.
    void typeAt(int row, const std::string& prompt, const std::string& answer);
    void send(const std::string& keys) { screen_->send(keys); }
    // Waits for the program to end; an exit code other than `expected` fails.
    void waitEnd(int expected = 0);

    ScreenPicture picture(std::string title) const {
        return takePicture(*screen_, std::move(title));
    }

  private:
    [[noreturn]] void fail(const std::string& what) const;
    void settle();

    std::unique_ptr<test::PtyScreen> screen_;
};

}  // namespace mentry::shots
