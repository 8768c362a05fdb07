#pragma once
// The exclusive lock that every change of MONSTERS.DAT is made under: a run writing its line and
// a removal replacing the file take the same one, so neither ever sees half of the other's work.
#include <chrono>

#include "files/FileChannel.h"

namespace mentry {

// Takes the exclusive lock on the open file, trying again until `until` while another program
// holds it (running `wait.tick` between the tries). PermissionDenied when the time runs out; a
// file system without locks counts as locked.
ChannelFailure lockExclusively(int descriptor, const LockWait& wait,
                               std::chrono::steady_clock::time_point until);

}  // namespace mentry
