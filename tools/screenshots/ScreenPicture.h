#pragma once
// One still picture of the terminal screen: every cell as libvterm holds it and the cursor, taken
// from a running pseudo-terminal session and kept after the session moves on.
#include <string>
#include <vector>

#include "support/PtyScreen.h"

namespace mentry::shots {

struct ScreenPicture {
    std::string title;  // what the picture shows, one line
    int rows = 0, columns = 0;
    std::vector<test::ScreenCell> cells;  // row by row, columns * rows of them
    test::CursorState cursor;

    const test::ScreenCell& at(int row, int column) const {  // 1-based
        return cells[static_cast<std::size_t>((row - 1) * columns + (column - 1))];
    }
};

ScreenPicture takePicture(const test::PtyScreen& screen, std::string title);

}  // namespace mentry::shots
