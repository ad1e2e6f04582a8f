// os2boot: performs the boot step of the system that OS2_SYSTEM_ROOT names (or the user's
// own): ends the programs running on it, as a shutdown does, since a boot starts from a
// system where nothing runs; then runs CONFIG.SYS's CALL= statements and reports what ran.
// A failed command of the update waiting for the boot makes the result non-zero; a failed
// statement of another program is named but is not the update's failure. A program that does
// not end leaves everything as it was, so that the update is not lost.
#include <cerrno>
#include <cstdio>

#include <os2host.h>

#include "bootstep.h"
#include "endprograms.h"

int main(int argc, char** argv) {
    const os2::host::Program program{
        program_invocation_short_name, // tavrelon-boot on the user's PATH
        "Performs the boot step of the system that OS2_SYSTEM_ROOT names (else the "
        "user's own): ends the programs running on it, runs the CALL statements of "
        "its CONFIG.SYS and reports what ran."};
    os2::host::CommandLine line = os2::host::ReadCommandLine(argc, argv, program);
    if (line.exitNow)
        return line.exitStatus;
    os2::wps::EndedPrograms ended = os2::wps::EndSystemPrograms(10000);
    if (ended.ended > 0)
        std::printf("%d program(s) running on the system ended\n", ended.ended);
    std::fflush(stdout); // before what the commands write to standard error
    if (!ended.stillRunning.empty()) {
        std::printf("%zu program(s) running on the system did not end: nothing run\n",
                    ended.stillRunning.size());
        return 1;
    }
    os2::boot::BootReport report = os2::boot::RunBootStep();
    for (const std::string& message : report.messages)
        std::fprintf(stderr, "%s\n", message.c_str());
    std::printf("%d CALL statement(s) run, %d failed\n", report.statements, report.failures);
    for (const std::string& other : report.otherFailures)
        std::printf("failed, not part of the update: %s\n", other.c_str());
    return report.configRead && report.updateFailures == 0 ? 0 : 1;
}
