// The Mem/Swap feeder: free memory and the swap file's size, every 2000 ms.
#include "chartkinds.h"
#include "chartmsg.h"
#include "diag.h"
#include "feederthreads.h"
#include "memory.h"
#include "remote/hostfigures.h"
#include "remote/remotehost.h"

#define FEEDER_PERIOD 2000

// A watched host's figures come from its agent and can fail like any read over the network:
// then the period has no sample.
static BOOL MemoryFigures(ULONGLONG* freeMemory, ULONGLONG* swapSize) {
    if (RemoteHostName()) {
        if (GetHostMemory(freeMemory, swapSize))
            return TRUE;
        ReadFailure("GetHostMemory failed!\n");
        return FALSE;
    }
    *freeMemory = GetMemory();
    *swapSize = GetSwapSize();
    return TRUE;
}

void MemoryThread(HWND client, const ChartKind& kind) {
    kind.flags.running = 1;
    do {
        ULONGLONG freeMemory = 0, swapSize = 0;
        if (MemoryFigures(&freeMemory, &swapSize)) {
            WinPostMsg(client, CHM_SAMPLE, MPFROMLONGLONG((LONGLONG)freeMemory),
                       MPFROMULONG(CLR_NEUTRAL));
            WinPostMsg(client, CHM_READOUTS, MPFROMULONGLONG(freeMemory),
                       MPFROMULONGLONG(swapSize));
        }
        DosSleep(FEEDER_PERIOD);
    } while (kind.flags.stopRequested == 0);
    EndFeeder(&kind.flags, client);
}
