#pragma once
// One retry for every system call that a signal's handler may interrupt: the call is made again
// until it answers with something other than EINTR. Every such call of the program goes through
// it, so that no loop of its own forgets the case.
#include <cerrno>

// Sets `result` to `expression`, evaluated again for as long as it fails with `failure` and errno
// is EINTR.
#define MENTRY_RETRY_VALUE(result, expression, failure) \
    do {                                                \
        (result) = (expression);                        \
    } while ((result) == (failure) && errno == EINTR)

// The common form: a call that answers -1 on failure.
#define MENTRY_RETRY(result, expression) MENTRY_RETRY_VALUE(result, expression, -1)
