// A program of the system for the shutdown tests: it registers as running, says so on its
// standard output, and ends with 0 once a shutdown asks it to quit (3 if none does in time).
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include <os2.h>

#include "running.h"

int main() {
    std::atomic<bool> quit{false};
    os2::wps::RegisterRunningProgram([&quit] { quit = true; });
    std::puts("ready");
    std::fflush(stdout);
    for (int i = 0; i < 500 && !quit; ++i)
        DosSleep(10);
    os2::wps::UnregisterRunningProgram();
    return quit ? 0 : 3;
}
