// Formatted diagnostic output, flushed line by line.
#include "diag.h"

#include <cstdarg>
#include <cstdio>

void Diagnostic(PCSZ format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}
