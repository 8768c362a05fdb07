#pragma once
// How a run ended, as its caller sees it: every exit status the program gives comes from here.
namespace mentry::runtime {
namespace exitcode {

// Unscoped, so that a status is the process's int wherever one is returned.
enum Status : int {
    Completed = 0,  // the work was done (with --list: every line is well formed)
    Failed = 1,     // a report, answers that ended too soon, a line that is not well formed
    Usage = 2,      // the command line was not understood
    Break = 130,    // the user's break (Ctrl+C, Ctrl+Break), or SIGINT
};

}  // namespace exitcode

using ExitStatus = exitcode::Status;

}  // namespace mentry::runtime
