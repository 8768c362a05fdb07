#pragma once
// Ends that arise while the console waits for the user: thrown where they happen and caught by
// the frame alone, which turns them into the break end or the orderly end. Like RaisedError, they
// are deliberately not std::exceptions.
namespace mentry::runtime {

// Ctrl-C while an answer is typed: the break end.
struct BreakOutcome {};
// Redirected input ended where a key was awaited: the orderly end, the error code kept.
struct InputEndOutcome {};

}  // namespace mentry::runtime
