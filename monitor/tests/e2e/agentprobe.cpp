// Runs the feeders of a watched host's charts (IP Pkts, IP Thru, Tcp GvB, CPU/Swap) against
// headless windows and prints every bar they post, one line each, as it arrives:
//   <chart> <seconds> <plotted> <upper read-out> <lower read-out> <colour>
// with chart one of pkts, thru, gvb, cpu; and every line the module and the feeders write, as
// they write them. The host is OS2_REMOTE_HOST, as for `tavrelon --host`.
//   agentprobe SECONDS
#include <os2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "chartmsg.h"
#include "feeders.h"
#include "feederthreads.h"
#include "pm/core/hooks.h"
#include "remote/hostfigures.h"
#include "remote/remotecpu.h"
#include "remote/remotehost.h"
#include "tcpip.h"
#include "windowtable.h"

namespace {

const char* const kNames[] = {"pkts", "thru", "gvb", "cpu"};

auto started = std::chrono::steady_clock::now();

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

struct Pending {
    long long plotted = 0;
    unsigned long colour = 0;
};
Pending pending[4];

MRESULT EXPENTRY ProbeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    ULONG kind = WinQueryWindowULong(hwnd, 0);
    switch (msg) {
    case CHM_SAMPLE:
        pending[kind] = {(long long)LONGLONGFROMMP(mp1), (unsigned long)ULONGFROMMP(mp2)};
        if (kind == 3) // CPU/Swap's read-outs are memory, apart from its bars
            std::printf("cpu %.3f %lld 0 0 %lu\n", Seconds(), pending[kind].plotted,
                        pending[kind].colour);
        std::fflush(stdout);
        return 0;
    case CHM_READOUTS:
        if (kind != 3)
            std::printf("%s %.3f %lld %llu %llu %lu\n", kNames[kind], Seconds(),
                        pending[kind].plotted, (unsigned long long)ULONGLONGFROMMP(mp1),
                        (unsigned long long)ULONGLONGFROMMP(mp2), pending[kind].colour);
        std::fflush(stdout);
        return 0;
    case CHM_SCALE:
    case CHM_ENDED:
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

HWND ProbeWindow(ULONG kind) {
    HWND hwnd = WinCreateWindow(HWND_DESKTOP, "AgentProbe", "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP,
                                kind, nullptr, nullptr);
    WinSetWindowULong(hwnd, 0, kind);
    return hwnd;
}

} // namespace

int main(int argc, char** argv) {
    int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const char* host = std::getenv("OS2_REMOTE_HOST");
    if (!host || !WatchRemoteHost(host)) {
        std::fprintf(stderr, "agentprobe: OS2_REMOTE_HOST names no host\n");
        return 2;
    }
    os2::pm::UseHeadlessDisplay(640, 480);
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "AgentProbe", ProbeProc, 0, sizeof(ULONG));
    // The accesses are set up on the main thread, as the charts' start routines do.
    if (!IPAccessUsable() || !TCPAccessUsable() || !HostFiguresUsable()) {
        std::fprintf(stderr, "agentprobe: the module for other hosts cannot be used\n");
        return 2;
    }
    StartFeeder(*ChartKindOf("IPPktsWindow"), IPPktsThread, ProbeWindow(0));
    StartFeeder(*ChartKindOf("IPThruWindow"), IPThruThread, ProbeWindow(1));
    StartFeeder(*ChartKindOf("TcpGvBWindow"), TcpGvBThread, ProbeWindow(2));
    StartFeeder(*ChartKindOf("CpuSwapWindow"), RemoteCpuThread, ProbeWindow(3));
    while (Seconds() < seconds)
        os2::pm::PumpFor(100);
    // Ending the process ends the feeders; a stop would wait for the agent.
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    std::fflush(stdout);
    std::_Exit(0);
}
