// The CPU/Swap and Mem/Swap chart kinds: their start and stop routines and the Mem/Swap feeder.
// The CPU/Swap feeder is the meter's TimerThread.
#include "../chart/chartframe.h"
#include "../chart/chartmsg.h"
#include "chartkinds.h"
#include "feeders.h"
#include "feederthreads.h"
#include "idlemeter.h"
#include "memory.h"

#define FEEDER_PERIOD 2000
#define MEMORY_STACK 16384

void APIENTRY MemoryThread(uintptr_t clientArg) {
    HWND client = (HWND)clientArg;
    MemorySwapFlags.running = 1;
    do {
        ULONGLONG freeMemory = GetMemory();
        ULONGLONG swapSize = GetSwapSize();
        WinPostMsg(client, CHM_SAMPLE, MPFROMLONGLONG((LONGLONG)freeMemory),
                   MPFROMULONG(CLR_NEUTRAL));
        WinPostMsg(client, CHM_READOUTS, MPFROMULONGLONG(freeMemory), MPFROMULONGLONG(swapSize));
        DosSleep(FEEDER_PERIOD);
    } while (MemorySwapFlags.stopRequested == 0);
    EndFeeder(&MemorySwapFlags, client);
}

namespace {

// A chart kind without a window would run unseen and could never be stopped from its chart:
// without a frame the start fails.
ULONG StartMemoryKind(HAB hab, PCSZ title, USHORT frameId, FeederFlags* flags, PFNTHREAD feeder) {
    HWND client = NULLHANDLE;
    if (!CreateChartFrame(hab, title, &client, frameId))
        return 0;
    StartFeeder(flags, feeder, client, MEMORY_STACK);
    return 1;
}

} // namespace

ULONG StartCpuSwapWindow(HAB hab) {
    return StartMemoryKind(hab, "CPU/Swap", 110, &CpuSwapFlags, TimerThread);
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
