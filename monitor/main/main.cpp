// tavrelon: the desktop performance monitor. Start reading at RunMonitor (shell/monitor.cpp).
#include "../shell/monitor.h"

#include <os2host.h>

#include <cstdio>

int main(int argc, char** argv) {
    const os2::host::Program program{
        "tavrelon", "Shows up to five small strip charts on the desktop: processor load, free "
                    "memory, IP packets,\nIP throughput and the share of bad TCP traffic."};
    os2::host::CommandLine line = os2::host::ReadCommandLine(argc, argv, program);
    if (line.exitNow)
        return line.exitStatus;
    // Diagnostic lines must reach a file or a pipe as soon as they are written.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return RunMonitor();
}
