// Runs the monitor's CPU/Swap, Mem/Swap and IP Thru feeders against a headless window and
// prints every figure they post, one line each, as it arrives:
//   cpu <seconds> <load> <colour>
//   mem <seconds> <free bytes> <swap bytes> <MemAvailable bytes read on arrival>
//   thru <seconds> <total> <received> <sent>
// and, once the meter runs, "processor <n>" (the processor it measures) and
// "idletask <tid>" (its idle counter's thread). bench/truth.sh reads them.
//   truthprobe SECONDS
#include <os2.h>

#include <sched.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "chartmsg.h"
#include "feeders.h"
#include "feederthreads.h"
#include "pm/core/hooks.h"
#include "tcpip.h"
#include "windowtable.h"

namespace {

enum Kind { CPU = 1, MEM, THRU };

auto started = std::chrono::steady_clock::now();

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

LONGLONG pendingSample[4];

// The host's MemAvailable in bytes, read as the sample arrives (the reference for Mem/Swap).
unsigned long long MemAvailable() {
    FILE* f = std::fopen("/proc/meminfo", "r");
    unsigned long long kib = 0;
    char line[256];
    while (f && std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1)
            break;
    if (f)
        std::fclose(f);
    return kib * 1024;
}

MRESULT EXPENTRY ProbeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    LONG kind = WinQueryWindowULong(hwnd, 0);
    switch (msg) {
    case CHM_SAMPLE:
        pendingSample[kind] = LONGLONGFROMMP(mp1);
        if (kind == CPU)
            std::printf("cpu %.3f %lld %lu\n", Seconds(), (long long)pendingSample[kind],
                        (unsigned long)ULONGFROMMP(mp2));
        std::fflush(stdout);
        return 0;
    case CHM_READOUTS:
        if (kind == MEM)
            std::printf("mem %.3f %llu %llu %llu\n", Seconds(),
                        (unsigned long long)ULONGLONGFROMMP(mp1),
                        (unsigned long long)ULONGLONGFROMMP(mp2), MemAvailable());
        if (kind == THRU)
            std::printf("thru %.3f %lld %lu %lu\n", Seconds(), (long long)pendingSample[kind],
                        (unsigned long)ULONGFROMMP(mp1), (unsigned long)ULONGFROMMP(mp2));
        std::fflush(stdout);
        return 0;
    case CHM_SCALE:
    case CHM_ENDED:
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

HWND ProbeWindow(Kind kind) {
    HWND hwnd = WinCreateWindow(HWND_DESKTOP, "TruthProbe", "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP,
                                kind, nullptr, nullptr);
    WinSetWindowULong(hwnd, 0, kind);
    return hwnd;
}

void ReportMeterThread() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        pid_t tid = std::stoi(task.path().filename().string());
        if (sched_getscheduler(tid) != SCHED_IDLE)
            continue;
        cpu_set_t cpus;
        sched_getaffinity(tid, sizeof cpus, &cpus);
        for (int n = 0; n < CPU_SETSIZE; ++n)
            if (CPU_ISSET(n, &cpus)) {
                std::printf("processor %d\nidletask %d\n", n, (int)tid);
                std::fflush(stdout);
                return;
            }
    }
}

} // namespace

int main(int argc, char** argv) {
    int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    os2::pm::UseHeadlessDisplay(640, 480);
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "TruthProbe", ProbeProc, 0, sizeof(ULONG));
    IpReading probe; // the TCP/IP access is set up on the main thread, as a chart's start does
    GetIP(&probe);
    StartFeeder(*ChartKindOf("CpuSwapWindow"), TimerThread, ProbeWindow(CPU));
    StartFeeder(*ChartKindOf("MemorySwapWindow"), MemoryThread, ProbeWindow(MEM));
    StartFeeder(*ChartKindOf("IPThruWindow"), IPThruThread, ProbeWindow(THRU));
    bool reported = false;
    while (Seconds() < seconds) {
        os2::pm::PumpFor(100);
        if (!reported && Seconds() > 1) {
            ReportMeterThread();
            reported = true;
        }
    }
    // Ending the process ends the feeders; a stop would wait for an idle processor.
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    std::fflush(stdout);
    std::_Exit(0);
}
