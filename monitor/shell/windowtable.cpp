// The monitor's window table and start-up walk. Every window the monitor shows is opened
// through this table; each entry's switch lives in the user profile, a missing one reading as the
// entry's missingSwitch.
#include "windowtable.h"

#include "chartres.h"
#include "feederthreads.h"

#include <cstring>

namespace {

// The about window is opened by the start-up sequence itself, before the walk.
ULONG StartAboutEntry(HAB, const MonitorWindowEntry&) {
    return 1;
}
void StopAboutEntry(HAB, const MonitorWindowEntry&) {}

ULONG StartChart(HAB hab, const MonitorWindowEntry& entry) {
    return StartChartKind(hab, entry.chart);
}
void StopChart(HAB, const MonitorWindowEntry& entry) {
    StopChartKind(entry.chart);
}

constexpr ULONG kLocalStack = 16384;
constexpr ULONG kNetStack = 32768;
constexpr ULONG kKernelStack = 65536; // the readers of the kernel's files walk sysfs

} // namespace

// A chart kind is one record: its check box and switch, its frame's title and id, the scale
// its feeder posts, its feeder's stack, the test of its figures, and its feeders.
const MonitorWindowEntry MonitorWindowTable[] = {
    {.id = IDC_STARTUP_ABOUT,
     .profileKey = "AboutWindow",
     .start = StartAboutEntry,
     .stop = StopAboutEntry},
    {.id = IDC_MEMSWAP,
     .profileKey = "MemorySwapWindow",
     .start = StartChart,
     .stop = StopChart,
     .chart = {.title = "Mem/Swap",
               .frameId = IDF_MEMSWAP,
               .stackSize = kLocalStack,
               .usable = HostFiguresReady,
               .feeder = MemoryThread}},
    {.id = IDC_CPUSWAP,
     .profileKey = "CpuSwapWindow",
     .start = StartChart,
     .stop = StopChart,
     .chart = {.title = "CPU/Swap",
               .frameId = IDF_CPUSWAP,
               .scale = {.fixed = 100},
               .stackSize = kLocalStack,
               .usable = HostFiguresReady,
               .feeder = TimerThread,
               .hostFeeder = RemoteCpuThread}},
    {.id = IDC_IPPKTS,
     .profileKey = "IPPktsWindow",
     .start = StartChart,
     .stop = StopChart,
     .chart = {.title = "IP Pkts",
               .frameId = IDF_IPPKTS,
               .scale = {.step = 4},
               .stackSize = kNetStack,
               .usable = IPUsable,
               .feeder = IPPktsThread}},
    {.id = IDC_IPTHRU,
     .profileKey = "IPThruWindow",
     .start = StartChart,
     .stop = StopChart,
     .chart = {.title = "IP Thru",
               .frameId = IDF_IPTHRU,
               .scale = {.step = 100},
               .stackSize = kNetStack,
               .usable = IPUsable,
               .feeder = IPThruThread}},
    {.id = IDC_TCPGVB,
     .profileKey = "TcpGvBWindow",
     .start = StartChart,
     .stop = StopChart,
     .chart = {.title = "Tcp GvB",
               .frameId = IDF_TCPGVB,
               .scale = {.step = 4},
               .stackSize = kNetStack,
               .usable = TCPUsable,
               .feeder = TcpGvBThread}},
    // Kinds added since the first five are off until the user switches them on, so a first
    // start opens the same five.
    {.id = IDC_CPUALL,
     .profileKey = "CpuAllWindow",
     .missingSwitch = 0,
     .start = StartChart,
     .stop = StopChart,
     .chart = {.title = "CPU All",
               .frameId = IDF_CPUALL,
               .scale = {.fixed = 100},
               .stackSize = kKernelStack,
               .usable = CpuStatUsable,
               .feeder = CpuAllThread,
               .hostFeeder = CpuAllHostThread,
               .upperForm = READOUT_PERCENT}},
    {.id = IDC_DISKIO,
     .profileKey = "DiskIOWindow",
     .missingSwitch = 0,
     .start = StartChart,
     .stop = StopChart,
     .chart = {.title = "Disk I/O",
               .frameId = IDF_DISKIO,
               .scale = {.step = 100},
               .stackSize = kKernelStack,
               .usable = DiskStatsUsable,
               .feeder = DiskIOThread,
               .hostFeeder = DiskIOHostThread}},
    {.id = IDC_TEMP,
     .profileKey = "TempWindow",
     .missingSwitch = 0,
     .start = StartChart,
     .stop = StopChart,
     .chart = {.title = "Temp",
               .frameId = IDF_TEMP,
               .scale = {.fixed = 120},
               .stackSize = kKernelStack,
               .usable = HostFiguresReady,
               .feeder = TempThread,
               .hostFeeder = TempHostThread,
               .upperForm = READOUT_CELSIUS,
               .lowerForm = READOUT_NAME}},
};
const ULONG MonitorWindowCount = sizeof MonitorWindowTable / sizeof MonitorWindowTable[0];

const ChartKind* ChartKindOf(PCSZ profileKey) {
    for (const MonitorWindowEntry& entry : MonitorWindowTable)
        if (entry.chart.title && std::strcmp(entry.profileKey, profileKey) == 0)
            return &entry.chart;
    return nullptr;
}

LONG ReadWindowSwitch(PCSZ profileKey, LONG missing) {
    return PrfQueryProfileInt(HINI_USERPROFILE, MONITOR_APP_NAME, profileKey, missing);
}

void WriteWindowSwitch(PCSZ profileKey, BOOL on) {
    if (!PrfWriteProfileString(HINI_USERPROFILE, MONITOR_APP_NAME, profileKey, on ? "1" : "0"))
        DosBeep(110, 1000);
}

ULONG LaunchWindows(HAB hab, const MonitorWindowEntry* table, ULONG count) {
    ULONG started = 0;
    for (ULONG i = 0; i < count; ++i) {
        if (ReadWindowSwitch(table[i].profileKey, table[i].missingSwitch) == 0)
            continue;
        if (table[i].start(hab, table[i])) {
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
