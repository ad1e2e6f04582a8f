// Start and stop routines of the five chart kinds. A start opens the chart's frame and starts
// its feeder on the client; the network kinds first make sure their statistics can be read.
#include "chartkinds.h"

#include "../chart/chartframe.h"
#include "feeders.h"
#include "feederthreads.h"
#include "remote/hostfigures.h"
#include "remote/remotecpu.h"
#include "remote/remotehost.h"
#include "tcpip.h"

#define MEMORY_STACK 16384
#define NET_STACK 32768

namespace {

// A chart kind without a window would run unseen and could never be stopped from its chart:
// without a frame the start fails.
ULONG StartMemoryKind(HAB hab, PCSZ title, USHORT frameId, FeederFlags* flags, PFNTHREAD feeder) {
    // A watched host's figures come through its sockets module, set up here, on the main thread.
    if (RemoteHostName() && !HostFiguresUsable())
        return 0;
    HWND client = NULLHANDLE;
    if (!CreateChartFrame(hab, ChartTitle(title), &client, frameId))
        return 0;
    StartFeeder(flags, feeder, client, MEMORY_STACK);
    return 1;
}

ULONG StartNetKind(HAB hab, BOOL (*probe)(), PCSZ title, USHORT frameId, FeederFlags* flags,
                   PFNTHREAD feeder) {
    if (!probe())
        return 0;
    HWND client = NULLHANDLE;
    if (!CreateChartFrame(hab, ChartTitle(title), &client, frameId))
        return 0;
    StartFeeder(flags, feeder, client, NET_STACK);
    return 1;
}

// A watched host's statistics are a request over the network, which the main thread never
// waits for: there the probe only sets the access up.
BOOL ProbeIP() {
    if (RemoteHostName())
        return IPAccessUsable();
    IpReading r;
    return GetIP(&r);
}

BOOL ProbeTCP() {
    if (RemoteHostName())
        return TCPAccessUsable();
    TcpReading r;
    return GetTCP(&r);
}

} // namespace

ULONG StartCpuSwapWindow(HAB hab) {
    return StartMemoryKind(hab, "CPU/Swap", 110, &CpuSwapFlags,
                           RemoteHostName() ? RemoteCpuThread : TimerThread);
}

void StopCpuSwapWindow(HAB) {
    StopFeeder(&CpuSwapFlags);
}

ULONG StartMemorySwapWindow(HAB hab) {
    return StartMemoryKind(hab, "Mem/Swap", 150, &MemorySwapFlags, MemoryThread);
}

void StopMemorySwapWindow(HAB) {
    StopFeeder(&MemorySwapFlags);
}

ULONG StartIPPktsWindow(HAB hab) {
    return StartNetKind(hab, ProbeIP, "IP Pkts", 120, &IPPktsFlags, IPPktsThread);
}
void StopIPPktsWindow(HAB) {
    StopFeeder(&IPPktsFlags);
}

ULONG StartIPThruWindow(HAB hab) {
    return StartNetKind(hab, ProbeIP, "IP Thru", 130, &IPThruFlags, IPThruThread);
}
void StopIPThruWindow(HAB) {
    StopFeeder(&IPThruFlags);
}

ULONG StartTcpGvBWindow(HAB hab) {
    return StartNetKind(hab, ProbeTCP, "Tcp GvB", 140, &TcpGvBFlags, TcpGvBThread);
}
void StopTcpGvBWindow(HAB) {
    StopFeeder(&TcpGvBFlags);
}
