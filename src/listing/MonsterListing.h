#pragma once
// src/listing/: `--list`, MONSTERS.DAT read back without changing it, its lines checked and shown
// as a table; beside the monster entry, showing through the host's glyphs, key names and colours.
// `monster-entry --list`: MONSTERS.DAT as a table on standard output, every line that is not a
// monster line reported on standard error as "FILE:LINE: what is wrong".
namespace mentry {

class MonsterListing {
  public:
    // The exit code: 0 when every line is well formed, 1 when one is not or the file cannot be
    // read or the table cannot be written.
    int listMonsters();
};

}  // namespace mentry
