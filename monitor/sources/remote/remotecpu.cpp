// The CPU/Swap feeder of a watched host. The idle counter can only measure its own machine, so
// the bars are the agent's processor load (all its processors together), on the same fixed
// scale of 100 and with the same period control and colours for periods that came late or
// early. The read-outs are the host's available memory and swap in use.
#include "remotecpu.h"
#include "chartkinds.h"
#include "chartmsg.h"
#include "diag.h"
#include "hostfigures.h"
#include "idlestep.h"
#include "msecs.h"

void RemoteCpuThread(HWND client, const ChartKind& kind) {
    IdleMeter meter;
    IdleMeterStart(&meter, GetTimerInterval());
    kind.flags.running = 1;
    PostScale(client, kind);
    LONGLONG previous = GetMsecs();
    do {
        char timeOfDay[9];
        TimeOfDay(timeOfDay);
        LONG load = -1;
        ULONGLONG freeMemory = 0, swapSize = 0;
        BOOL haveLoad = GetHostLoad(&load); // waits for the agent at most once a period
        BOOL haveMemory = GetHostMemory(&freeMemory, &swapSize);
        LONGLONG now = GetMsecs();
        LONGLONG deltaTime = now - previous;
        previous = now;

        if (!haveLoad)
            ReadFailure("GetHostLoad failed!\n");
        else if (load >= 0) // the first reading only starts the count
            WinPostMsg(client, CHM_SAMPLE, MPFROMLONG(load),
                       MPFROMULONG(PeriodColour(&meter, deltaTime, timeOfDay)));
        if (!haveMemory)
            ReadFailure("GetHostMemory failed!\n");
        else
            WinPostMsg(client, CHM_READOUTS, MPFROMULONGLONG(freeMemory),
                       MPFROMULONGLONG(swapSize));
        // Time spent waiting for an agent that did not answer is not owed to the next periods.
        if (haveLoad) {
            DosSleep(IdleMeterSleep(&meter, deltaTime));
        } else {
            meter.periodError = 0;
            DosSleep(IDLE_PERIOD_MS);
        }
    } while (kind.flags.stopRequested == 0);
    EndFeeder(&kind.flags, client);
}
