// Feeder flags and the stop protocol.
#include "feeders.h"

#include "../chart/chartmsg.h"

FeederFlags CpuSwapFlags;
FeederFlags MemorySwapFlags;
FeederFlags IPPktsFlags;
FeederFlags IPThruFlags;
FeederFlags TcpGvBFlags;

void StartFeeder(FeederFlags* flags, PFNTHREAD feeder, HWND client, ULONG stackSize) {
    flags->running = 1;
    TID tid = 0;
    if (DosCreateThread(&tid, feeder, (uintptr_t)client, CREATE_READY, stackSize) != NO_ERROR)
        flags->running = 0; // nothing will ever clear it, and a stop would wait for ever
}

void StopFeeder(FeederFlags* flags) {
    if (flags->running == 0)
        return;
    flags->stopRequested = 1;
    while (flags->running != 0)
        DosSleep(500);
}

void EndFeeder(FeederFlags* flags, HWND client) {
    WinPostMsg(client, CHM_ENDED, MPVOID, MPVOID);
    flags->stopRequested = 0;
    flags->running = 0;
}
