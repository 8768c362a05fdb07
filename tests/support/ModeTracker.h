#pragma once
// Follows the DEC private mode switches in a byte stream (across chunk boundaries) to know what a
// program left the terminal with: cursor shown or hidden, autowrap on or off.
#include <string>
#include <string_view>

namespace mentry::test {

class ModeTracker {
  public:
    void scan(std::string_view bytes);

    bool cursorVisible() const { return cursorVisible_; }
    bool autowrap() const { return autowrap_; }

  private:
    enum class State { Ground, Escape, Csi };
    void finishCsi(char final);
    void setMode(int mode, bool on);

    State state_ = State::Ground;
    std::string csi_;  // parameter and intermediate bytes of the sequence being read
    bool cursorVisible_ = true;
    bool autowrap_ = true;
};

}  // namespace mentry::test
