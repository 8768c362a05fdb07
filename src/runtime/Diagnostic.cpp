#include "runtime/Diagnostic.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>

#include "posix/WriteAll.h"

namespace mentry::runtime {
namespace {

// The pieces of one line gathered in a room of fixed size, written whenever it is full: a
// longer line goes out in more than one write, and none takes memory.
class LineOut {
  public:
    void add(std::string_view piece) {
        while (!piece.empty()) {
            if (used_ == room_.size()) flush();
            const std::size_t taken = std::min(piece.size(), room_.size() - used_);
            std::memcpy(room_.data() + used_, piece.data(), taken);
            used_ += taken;
            piece.remove_prefix(taken);
        }
    }
    void flush() {
        posix::writeAll(STDERR_FILENO, std::string_view(room_.data(), used_));
        used_ = 0;
    }

  private:
    std::array<char, 1024> room_{};
    std::size_t used_ = 0;
};

void writeLine(std::initializer_list<std::string_view> pieces) {
    LineOut line;
    for (const std::string_view piece : pieces)
        line.add(piece);
    line.flush();
}

}  // namespace

void diagnose(std::string_view reason) {
    writeLine({kProgramName, ": ", reason, "\n"});
}

void diagnose(std::string_view subject, std::string_view reason) {
    writeLine({kProgramName, ": ", subject, ": ", reason, "\n"});
}

}  // namespace mentry::runtime
