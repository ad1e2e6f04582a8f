// Formatted diagnostic output, flushed line by line.
#include "diag.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

void Diagnostic(PCSZ format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

namespace {

// Goes from false to true and never back, so reads stay silent for the rest of the process.
std::atomic<bool> readFailuresToModule{false};

} // namespace

void ReadFailure(PCSZ format, ...) {
    // Relaxed order is enough because the flag guards no other data.
    if (readFailuresToModule.load(std::memory_order_relaxed))
        return;
    // Repeats Diagnostic's body, since a va_list cannot be passed on through its "...".
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

void LeaveReadFailuresToTheModule(void) {
    readFailuresToModule = true;
}
