#pragma once
// src/edit/: `--edit NAME` and `--edit-line LINE`, one monster's line corrected through the
// dialogue: the line chosen as a removal chooses it, the dialogue run with its old answers, and
// the new line put in place of the old one by the removal's replacement. On top of the dialogue
// and the removal.
#include <optional>
#include <string>
#include <vector>

#include "monster/MonsterEntry.h"
#include "removal/LineRequest.h"
#include "runtime/ExitStatus.h"

namespace mentry::edit {

class MonsterEdit {
  public:
    explicit MonsterEdit(removal::LineRequest request) : request_(std::move(request)) {}

    // Reads the file under the lock and takes the line the request chooses, then gives the lock
    // back for the dialogue. A status when the edit ends here, the reason on standard error.
    std::optional<runtime::ExitStatus> chooseLine();
    // The chosen line's fields, for the dialogue to start from.
    const monster::OldFields& oldFields() const { return oldFields_; }

    // At the dialogue's end: the file read again under the lock and, when the old line is still
    // there as it was, the new one put in its place. What is said on standard error waits for
    // finish(), when the terminal is given back.
    monster::EditEnd putLine(const datafile::FieldTexts& fields);

    // After the dialogue ended with `status`: the reports, the rows of the old and the new line
    // on standard output (through a pipe, or for a dry run), and the edit's exit status.
    runtime::ExitStatus finish(int status) const;

  private:
    monster::EditEnd refused(std::string reason);
    std::string lineEnd() const;

    removal::LineRequest request_;
    std::string fileName_;
    std::size_t number_ = 0;
    std::size_t offset_ = 0;
    std::string oldLine_;  // its bytes, its line end included
    monster::OldFields oldFields_{};
    std::string newLine_;
    monster::EditEnd end_;
    std::string refusal_;
    std::vector<std::string> warnings_;  // of the replacement, said once the terminal is back
};

}  // namespace mentry::edit
