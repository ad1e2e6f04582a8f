// tavrelon: the desktop performance monitor. Start reading at RunMonitor (shell/monitor.cpp).
#include "../shell/monitor.h"
#include "../sources/remote/remotehost.h"

#include <os2host.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    std::string host;
    const os2::host::Program program{
        "tavrelon",
        "Shows up to five small strip charts on the desktop: processor load, free "
        "memory, IP packets,\nIP throughput and the share of bad TCP traffic.",
        {},
        {{"--host", "NAME[:PORT]",
          "chart another host, read from its SNMP agent (credentials: ~/.snmp/snmp.conf)", &host}}};
    os2::host::CommandLine line = os2::host::ReadCommandLine(argc, argv, program);
    if (line.exitNow)
        return line.exitStatus;
    // The watched host's system is a system of its own, which the layer takes from its name.
    if (host.empty()) {
        unsetenv("OS2_REMOTE_HOST");
    } else if (WatchRemoteHost(host.c_str())) {
        setenv("OS2_REMOTE_HOST", host.c_str(), 1);
    } else {
        std::fprintf(stderr, "tavrelon: '%s' is not a host name\n", host.c_str());
        return 2;
    }
    // Diagnostic lines must reach a file or a pipe as soon as they are written.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return RunMonitor();
}
