// os2boot: performs the boot step of the system that OS2_SYSTEM_ROOT names (or the user's
// own): runs CONFIG.SYS's CALL= statements, then reports what ran.
#include <cstdio>

#include <os2host.h>

#include "bootstep.h"

int main(int argc, char** argv) {
    const os2::host::Program program{
        "os2boot", "Performs the boot step of the system that OS2_SYSTEM_ROOT names (else the "
                   "user's own):\nruns the CALL statements of its CONFIG.SYS and reports what "
                   "ran."};
    os2::host::CommandLine line = os2::host::ReadCommandLine(argc, argv, program);
    if (line.exitNow)
        return line.exitStatus;
    os2::boot::BootReport report = os2::boot::RunBootStep();
    for (const std::string& message : report.messages)
        std::fprintf(stderr, "%s\n", message.c_str());
    std::printf("%d CALL statement(s) run, %d failed\n", report.statements, report.failures);
    return report.configRead && report.failures == 0 ? 0 : 1;
}
