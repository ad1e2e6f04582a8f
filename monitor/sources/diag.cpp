// Formatted diagnostic output, flushed line by line.
#include "diag.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

void Diagnostic(PCSZ format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

void TimeOfDay(char text[9]) {
    std::time_t now = std::time(nullptr);
    std::tm local;
    localtime_r(&now, &local);
    char full[32];
    std::strftime(full, sizeof full, "%a %b %d %H:%M:%S %Y", &local); // asctime's layout
    std::memcpy(text, full + 11, 8);
    text[8] = '\0';
}
