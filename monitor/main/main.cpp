// tavrelon: the desktop performance monitor. Start reading at RunMonitor (shell/monitor.cpp).
#include "monitor.h"
#include "remote/remotehost.h"

#include <os2host.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// A name from the command line as one short line of the terminal: control characters
// escaped, a long one cut.
std::string Shown(const std::string& name) {
    constexpr size_t kMost = 40;
    std::string shown;
    for (size_t i = 0; i < name.size() && i < kMost; ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < ' ' || c >= 0x7F) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        } else {
            shown += name[i];
        }
    }
    return name.size() > kMost ? shown + "..." : shown;
}

} // namespace

int main(int argc, char** argv) {
    std::optional<std::string> host;
    const os2::host::Program program{
        "tavrelon",
        "Shows up to five small strip charts on the desktop: processor load, free memory, IP "
        "packets, IP throughput and the share of bad TCP traffic.",
        {},
        {{"--host", "NAME[:PORT]",
          "chart another host, read from its SNMP agent (credentials: ~/.snmp/snmp.conf)", &host}}};
    os2::host::CommandLine line = os2::host::ReadCommandLine(argc, argv, program);
    if (line.exitNow)
        return line.exitStatus;
    // The watched host's system is a system of its own, which the layer takes from its name.
    if (!host) {
        unsetenv("OS2_REMOTE_HOST");
    } else if (PCSZ fault = HostNameFault(host->c_str())) {
        std::fprintf(stderr, "tavrelon: --host '%s': %s\n", Shown(*host).c_str(), fault);
        return 2;
    } else {
        WatchRemoteHost(host->c_str());
        setenv("OS2_REMOTE_HOST", host->c_str(), 1);
    }
    // Diagnostic lines must reach a file or a pipe as soon as they are written.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return RunMonitor();
}
