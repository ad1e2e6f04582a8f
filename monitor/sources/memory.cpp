// Memory and swap figures over the control program.
#include "memory.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "swappath.h"

namespace {

std::once_flag swapDiscovery;
// Feeders may still read the name while the program ends around them: it is never destroyed.
std::string& swapFileName = *new std::string;

FILE* OpenConfig(PCSZ name) {
    return DosOpenStream(name, "r");
}

} // namespace

PCSZ SwapInfo(void) {
    // Two feeders may ask first; the discovery runs once and both see its result.
    std::call_once(swapDiscovery, [] {
        ULONG bootDrive = 0;
        DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &bootDrive, sizeof bootDrive);
        char configName[16];
        std::snprintf(configName, sizeof configName, "%c:\\config.sys",
                      (char)('A' + bootDrive - 1));
        swapFileName = DiscoverSwapFile(configName, bootDrive, OpenConfig);
    });
    return swapFileName.c_str();
}

ULONGLONG GetSwapSize(void) {
    FILEFINDBUF3 found;
    HDIR dir = HDIR_SYSTEM;
    ULONG count = 1;
    APIRET rc =
        DosFindFirst(SwapInfo(), &dir, FILE_NORMAL, &found, sizeof found, &count, FIL_STANDARD);
    if (rc == NO_ERROR && count >= 1)
        return found.cbFile;
    DosBeep(220, 50);
    return 0;
}

ULONGLONG GetMemory(void) {
    ULONGLONG available = 0;
    DosMemAvail(&available);
    return available;
}
