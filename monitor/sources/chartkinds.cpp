// Starting and stopping a chart kind, and whether its figures can be read.
#include "chartkinds.h"

#include "chartframe.h"
#include "kernel/cpuload.h"
#include "kernel/diskio.h"
#include "remote/hostfigures.h"
#include "remote/remotehost.h"
#include "tcpip.h"

// A chart kind without a window would run unseen and could never be stopped from its chart:
// without a frame the start fails.
ULONG StartChartKind(HAB hab, const ChartKind& kind) {
    if (!kind.usable())
        return 0;
    HWND client = NULLHANDLE;
    if (!CreateChartFrame(hab, ChartTitle(kind.title), &client, kind.frameId))
        return 0;
    SetChartReadoutForms(client, kind.upperForm, kind.lowerForm);
    StartFeeder(kind, RemoteHostName() && kind.hostFeeder ? kind.hostFeeder : kind.feeder, client);
    return 1;
}

void StopChartKind(const ChartKind& kind) {
    StopFeeder(&kind.flags);
}

// A watched host's figures come through its sockets module, set up here, on the main thread.
BOOL HostFiguresReady() {
    return !RemoteHostName() || HostFiguresUsable();
}

BOOL IPUsable() {
    if (RemoteHostName())
        return IPAccessUsable();
    IpReading r;
    return GetIP(&r);
}

BOOL TCPUsable() {
    if (RemoteHostName())
        return TCPAccessUsable();
    TcpReading r;
    return GetTCP(&r);
}

// On a watched host these kinds take the agent's figures, or show "LOST" without them.
BOOL CpuStatUsable() {
    CpuStat stat;
    return RemoteHostName() ? HostFiguresUsable() : ReadCpuStat("", &stat);
}

BOOL DiskStatsUsable() {
    DiskBytes bytes;
    return RemoteHostName() ? HostFiguresUsable() : ReadDiskBytes("", &bytes);
}
