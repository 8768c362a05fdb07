/*
 * Walks a live emulated screen once and gathers its size, cursor and cells into one picture.
 */
#include "ScreenPicture.h"

namespace mentry::shots {

ScreenPicture takePicture(const test::PtyScreen& screen, std::string title) {
    ScreenPicture picture;
    picture.title = std::move(title);
    picture.rows = screen.rows();
    picture.columns = screen.columns();
    picture.cursor = screen.cursor();
    picture.cells.reserve(static_cast<std::size_t>(picture.rows * picture.columns));
    // ScreenPicture::at() relies on this order: with 80 columns, row 2, column 1 must land at
    // index 80.
    for (int row = 1; row <= picture.rows; ++row) {
        for (int column = 1; column <= picture.columns; ++column) {
            picture.cells.push_back(screen.cell(row, column));
        }
    }
    return picture;
}

}  // namespace mentry::shots
