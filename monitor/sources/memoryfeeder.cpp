// The Mem/Swap feeder: free memory and the swap file's size, every 2000 ms.
#include "../chart/chartmsg.h"
#include "feeders.h"
#include "feederthreads.h"
#include "memory.h"

#define FEEDER_PERIOD 2000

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
