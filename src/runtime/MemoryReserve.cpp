#include "runtime/MemoryReserve.h"
#include "runtime/LineEnd.h"

#include <unistd.h>

#include <cstdlib>
#include <new>

#include "posix/WriteAll.h"
#include "runtime/Diagnostic.h"
#include "runtime/ErrorCodes.h"
#include "runtime/ExitStatus.h"
#include "runtime/Messages.h"

namespace mentry::runtime {
namespace {

// Room for the exception, the report and the strings of the end: a few kilobytes would do.
constexpr std::size_t kReserveBytes = std::size_t{16} * 1024;

// Reached from the allocator's handler, which has no object to ask.
void* reserve = nullptr;

void giveUpReserve() {
    std::free(reserve);
    reserve = nullptr;
    // The next failure throws at once: there is nothing more to give.
    std::set_new_handler(nullptr);
    throw std::bad_alloc();
}

}  // namespace

bool MemoryReserve::hold() {
    if (reserve == nullptr) reserve = std::malloc(kReserveBytes);
    if (reserve == nullptr) return false;
    std::set_new_handler(giveUpReserve);
    return true;
}

ExitStatus MemoryReserve::endWithoutMemory() {
    // Only views of fixed texts: there is no memory to build a line in.
    const std::string_view message = errorMessage(errc::StartupOutOfMemory);
    posix::writeAll(STDOUT_FILENO, kLineEnd);
    posix::writeAll(STDOUT_FILENO, message);
    posix::writeAll(STDOUT_FILENO, kLineEnd);
    if (::isatty(STDERR_FILENO) != 0) return exitcode::Failed;
    diagnose(message);
    return exitcode::Failed;
}

ExitStatus MemoryReserve::endActionWithoutMemory() {
    diagnose(errorMessage(errc::StartupOutOfMemory));
    return exitcode::Failed;
}

}  // namespace mentry::runtime
