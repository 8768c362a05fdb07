/*
 * A small state machine reads the stream byte by byte and keeps its state between calls, so a
 * sequence may end in a later chunk than it began. A completed control sequence goes to finishCsi,
 * which picks out the mode numbers and hands them to setMode.
 */
#include "support/ModeTracker.h"

namespace mentry::test {

void ModeTracker::scan(std::string_view bytes) {
    for (char c : bytes) {
        switch (state_) {
            case State::Ground:
                if (c == '\x1b') state_ = State::Escape;
                break;
            case State::Escape:
                if (c == '[') {
                    csi_.clear();
                    state_ = State::Csi;
                } else if (c == 'c') {  // full reset
                    cursorVisible_ = autowrap_ = true;
                    state_ = State::Ground;
                } else {
                    // A second ESC starts a new sequence; other bytes end this one unused.
                    state_ = c == '\x1b' ? State::Escape : State::Ground;
                }
                break;
            case State::Csi:
                if (c >= 0x40 && c <= 0x7e) {
                    finishCsi(c);
                    state_ = State::Ground;
                } else if (c == '\x1b') {
                    // ESC abandons the unfinished sequence; its bytes are cleared at the next '['.
                    state_ = State::Escape;
                } else {
                    csi_ += c;
                }
                break;
        }
    }
}

void ModeTracker::finishCsi(char final) {
    if (final == 'p' && csi_ == "!") {  // soft reset
        cursorVisible_ = autowrap_ = true;
        return;
    }
    if ((final != 'h' && final != 'l') || csi_.empty() || csi_[0] != '?') return;
    int mode = 0;
    // Runs one step past the end so that the last number is also applied: "?1049;25" yields 1049
    // at the ';' and 25 at the end.
    for (std::size_t i = 1; i <= csi_.size(); ++i) {
        if (i == csi_.size() || csi_[i] == ';') {
            setMode(mode, final == 'h');
            mode = 0;
        } else if (csi_[i] >= '0' && csi_[i] <= '9') {
            mode = mode * 10 + (csi_[i] - '0');
        } else {
            return;  // not a plain mode list
        }
    }
}

void ModeTracker::setMode(int mode, bool on) {
    if (mode == 25) cursorVisible_ = on;
    if (mode == 7) autowrap_ = on;
}

}  // namespace mentry::test
