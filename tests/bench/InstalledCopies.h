#pragma once
// The contestants that the build makes (the program and the compiled anchors) run as installed
// copies. The linker writes its output in small pieces, so most of a freshly linked file sits in
// the page cache in 4 KiB pages, which cost more to map at each fault and to unmap at exit than
// the large folios of a file copied whole, as install(1) or a package manager writes a program.
// Users run an installed program, and a figure treats all its contestants alike; the programs of
// the system are installed already and run as they are.
#include <string>

namespace mentry::bench {

// Copies every contestant that the build makes into the directory of installed copies, afresh
// and with its mode: once, before any figure's rounds.
void installContestants();

// The installed copy of `built`, one of the contestants that the build makes.
std::string installed(const std::string& built);

}  // namespace mentry::bench
