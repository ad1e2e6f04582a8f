// tavrelon: the desktop performance monitor. Start reading at RunMonitor (shell/monitor.cpp).
#include "../shell/monitor.h"

#include <cstdio>

int main() {
    // Diagnostic lines must reach a file or a pipe as soon as they are written.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return RunMonitor();
}
