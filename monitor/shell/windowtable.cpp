// The monitor's window table and start-up walk. Every window the monitor shows is opened
// through this table; each entry's switch lives in the user profile, missing meaning on.
#include "windowtable.h"

#include "../sources/chartkinds.h"

// The about window is opened by the start-up sequence itself, before the walk.
static ULONG StartAboutEntry(HAB) {
    return 1;
}
static void StopAboutEntry(HAB) {}

const MonitorWindowEntry MonitorWindowTable[] = {
    {209, "AboutWindow", StartAboutEntry, StopAboutEntry},
    {211, "MemorySwapWindow", StartMemorySwapWindow, StopMemorySwapWindow},
    {203, "CpuSwapWindow", StartCpuSwapWindow, StopCpuSwapWindow},
    {204, "IPPktsWindow", StartIPPktsWindow, StopIPPktsWindow},
    {205, "IPThruWindow", StartIPThruWindow, StopIPThruWindow},
    {206, "TcpGvBWindow", StartTcpGvBWindow, StopTcpGvBWindow},
};
const ULONG MonitorWindowCount = sizeof MonitorWindowTable / sizeof MonitorWindowTable[0];

LONG ReadWindowSwitch(PCSZ profileKey) {
    return PrfQueryProfileInt(HINI_USERPROFILE, MONITOR_APP_NAME, profileKey, 1);
}

void WriteWindowSwitch(PCSZ profileKey, BOOL on) {
    if (!PrfWriteProfileString(HINI_USERPROFILE, MONITOR_APP_NAME, profileKey, on ? "1" : "0"))
        DosBeep(110, 1000);
}

ULONG LaunchWindows(HAB hab, const MonitorWindowEntry* table, ULONG count) {
    ULONG started = 0;
    for (ULONG i = 0; i < count; ++i) {
        if (ReadWindowSwitch(table[i].profileKey) == 0)
            continue;
        if (table[i].start(hab)) {
            ++started;
            continue;
        }
        // The switch stays on: the entry is tried again at the next start-up.
        WinMessageBox(HWND_DESKTOP, NULLHANDLE, "Failed To Start Monitor Window",
                      "Tavrelon Start Failure", 0, MB_OK | MB_INFORMATION | MB_MOVEABLE);
    }
    return started;
}

ULONG LaunchEnabledWindows(HAB hab) {
    return LaunchWindows(hab, MonitorWindowTable, MonitorWindowCount);
}
