// Runs the monitor's CPU/Swap, Mem/Swap and IP Thru feeders against a headless window and
// prints every figure they post, one line each, as it arrives:
//   cpu <seconds> <load> <colour>
//   mem <seconds> <free bytes> <swap bytes> <MemAvailable bytes read on arrival>
//   thru <seconds> <total> <received> <sent>
// and, once the meter runs, "processor <n>" (the processor it measures) and
// "idletask <tid>" (its idle counter's thread). bench/truth.sh reads them.
//   truthprobe SECONDS [own-network]
// With own-network the network feeders read a network namespace of the probe's own, where
// loopback carries only what the bench sends; the meter claims its processor before, beside
// the other meters of the machine.
#include <os2.h>

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// False while the meter's idle counter is not yet counting.
bool ReportMeterThread() {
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
                return true;
            }
    }
    return false;
}

// A network namespace for this thread and those it starts from now on, with loopback up.
void UseOwnNetwork() {
    if (unshare(CLONE_NEWNET) != 0) {
        std::perror("truthprobe: unshare");
        std::exit(1);
    }
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq request{};
    std::strcpy(request.ifr_name, "lo");
    if (fd < 0 || ioctl(fd, SIOCGIFFLAGS, &request) != 0 ||
        (request.ifr_flags |= IFF_UP, ioctl(fd, SIOCSIFFLAGS, &request)) != 0) {
        std::perror("truthprobe: loopback");
        std::exit(1);
    }
    close(fd);
}

} // namespace

int main(int argc, char** argv) {
    int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    bool ownNetwork = argc > 2 && std::strcmp(argv[2], "own-network") == 0;
    os2::pm::UseHeadlessDisplay(640, 480);
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "TruthProbe", ProbeProc, 0, sizeof(ULONG));
    StartFeeder(*ChartKindOf("CpuSwapWindow"), TimerThread, ProbeWindow(CPU));
    IpReading probe;
    bool counting = false;
    while (Seconds() < seconds) {
        os2::pm::PumpFor(100);
        if (!counting && ReportMeterThread()) {
            counting = true;
            if (ownNetwork)
                UseOwnNetwork();
            // The TCP/IP access is set up on the main thread, as a chart's start does.
            GetIP(&probe);
            StartFeeder(*ChartKindOf("MemorySwapWindow"), MemoryThread, ProbeWindow(MEM));
            StartFeeder(*ChartKindOf("IPThruWindow"), IPThruThread, ProbeWindow(THRU));
        }
    }
    // Ending the process ends the feeders; a stop would wait for an idle processor.
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    std::fflush(stdout);
    std::_Exit(0);
}
