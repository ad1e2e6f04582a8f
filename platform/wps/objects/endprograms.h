// Ending the programs that run on the system, as a shutdown does and as a boot needs: a boot
// starts from a system where nothing runs, so that the files it replaces are free.
#pragma once

#include <vector>

#include "running.h"

namespace os2::wps {

struct EndedPrograms {
    int ended = 0;                          // programs that were running and have ended
    std::vector<RunningEntry> stillRunning; // those that did not end within the wait
};

// Asks every registered program to quit and ends the others that run a program file of the
// boot drive, waits up to `waitLimit` milliseconds for all of them, then until the files they
// ran are free. The calling process is left alone.
EndedPrograms EndSystemPrograms(unsigned waitLimit);

} // namespace os2::wps
