#pragma once
// A libvterm screen that the renderer's bytes are fed into, to see what a terminal would show.
#include <vterm.h>

#include <cstdint>
#include <string_view>

namespace mentry::test {

class VtermView {
  public:
    VtermView(int rows, int columns) : rows_(rows), columns_(columns) {
        vt_ = vterm_new(rows, columns);
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_reset(screen_, 1);
    }
    ~VtermView() { vterm_free(vt_); }
    VtermView(const VtermView&) = delete;
    VtermView& operator=(const VtermView&) = delete;

    void feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

    VTermScreenCell cell(int row, int column) const {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
        return cell;
    }
    // The character of a cell; a blank for an empty one.
    char32_t character(int row, int column) const {
        char32_t c = cell(row, column).chars[0];
        return c == 0 ? U' ' : c;
    }
    VTermPos cursor() const {
        VTermPos position{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
        return position;
    }
    int rows() const { return rows_; }
    int columns() const { return columns_; }

  private:
    int rows_, columns_;
    VTerm* vt_;
    VTermScreen* screen_;
};

}  // namespace mentry::test
