// IdleThread and TimerThread: counting idle turns and turning them into CPU/Swap samples. The
// figures themselves are worked out in idlestep.cpp.
#include "idlemeter.h"

#include <os2hostcpu.h>

#include <atomic>

#include "chartkinds.h"
#include "chartmsg.h"
#include "diag.h"
#include "idlestep.h"
#include "memory.h"
#include "msecs.h"

namespace {

std::atomic<ULONGLONG> idleCount{0};
std::atomic<HMTX> IdleGate{NULLHANDLE}; // guards idleCount; made afresh by every TimerThread
std::atomic<ULONG> idleRunning{0};
std::atomic<ULONG> idleStop{0};
std::atomic<int> meterProcessor{0}; // the processor that TimerThread claimed

#define IDLE_GATE_WAIT 500
#define IDLE_STACK 16384

void BindTo(int processor) {
    MPAFFINITY one = {};
    one.mask[processor / 32] = 1u << (processor % 32);
    DosSetThreadAffinity(&one);
}

// Another meter counting on the same processor would read as load here: until a processor of
// its own is free, the chart says so and shows no bars, and the read-outs go on. Nothing is
// held when the chart was stopped meanwhile.
os2::host::ProcessorClaim OwnProcessor(HWND client, const ChartKind& kind) {
    auto claim = os2::host::ProcessorClaim::FirstFree();
    if (claim.Held())
        return claim;
    Diagnostic("Every processor has a meter counting on it: CPU/Swap waits for one of its own\n");
    WinPostMsg(client, CHM_NOTE, MPFROMP(CHART_NOTE_SHARED), MPVOID);
    do {
        WinPostMsg(client, CHM_READOUTS, MPFROMULONGLONG(GetMemory()),
                   MPFROMULONGLONG(GetSwapSize()));
        DosSleep(IDLE_PERIOD_MS);
        claim = os2::host::ProcessorClaim::FirstFree();
    } while (!claim.Held() && kind.flags.stopRequested == 0);
    if (claim.Held())
        WinPostMsg(client, CHM_NOTE, MPVOID, MPVOID);
    return claim;
}

} // namespace

void APIENTRY IdleThread(uintptr_t count) {
    std::atomic<ULONGLONG>* turns = reinterpret_cast<std::atomic<ULONGLONG>*>(count);
    HMTX gate = IdleGate;
    BindTo(meterProcessor);
    DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, PRTYD_MINIMUM, 0);
    do {
        DosRequestMutexSem(gate, SEM_INDEFINITE_WAIT);
        idleRunning = 1;
        turns->fetch_add(1, std::memory_order_relaxed);
        DosReleaseMutexSem(gate);
        DosSleep(0);
    } while (idleStop == 0);
    DosRequestMutexSem(gate, SEM_INDEFINITE_WAIT);
    idleStop = 0;
    idleRunning = 0;
    DosReleaseMutexSem(gate);
}

void TimerThread(HWND client, const ChartKind& kind) {
    IdleMeter meter;
    IdleMeterStart(&meter, GetTimerInterval());
    kind.flags.running = 1;
    const auto claim = OwnProcessor(client, kind);
    if (!claim.Held()) {
        EndFeeder(&kind.flags, client);
        return;
    }
    meterProcessor = claim.Processor();
    Diagnostic("CPU/Swap counts on processor %d\n", claim.Processor());
    BindTo(claim.Processor());
    DosSetPriority(PRTYS_THREAD, PRTYC_TIMECRITICAL, PRTYD_MAXIMUM, 0);
    HMTX gate = NULLHANDLE;
    DosCreateMutexSem(nullptr, &gate, 0, FALSE);
    IdleGate = gate;
    TID idleTid = 0;
    DosCreateThread(&idleTid, IdleThread, reinterpret_cast<uintptr_t>(&idleCount), CREATE_READY,
                    IDLE_STACK);
    while (idleRunning == 0)
        DosSleep(50);
    LONGLONG previous = GetMsecs();
    idleCount = 0;
    DosSleep(50);
    PostScale(client, kind);

    BOOL gateFailed = FALSE;
    do {
        char timeOfDay[9];
        TimeOfDay(timeOfDay);
        ULONGLONG turns = 0;
        if (DosRequestMutexSem(gate, IDLE_GATE_WAIT) != NO_ERROR) {
            Diagnostic("Failed to get IdleGate, ZERO idle\n");
            gateFailed = TRUE;
        } else {
            if (gateFailed) {
                gateFailed = FALSE;
                idleCount = 0; // spans more than one period: dropped
            }
            turns = idleCount.exchange(0);
            DosReleaseMutexSem(gate);
        }
        LONGLONG now = GetMsecs();
        ULONGLONG freeMemory = GetMemory();
        ULONGLONG swapSize = GetSwapSize();
        LONGLONG deltaTime = now - previous;
        previous = now;

        IdleSample sample = IdleMeterStep(&meter, turns, deltaTime, gateFailed, timeOfDay);
        WinPostMsg(client, CHM_SAMPLE, MPFROMLONG(sample.load), MPFROMULONG(sample.colour));
        WinPostMsg(client, CHM_READOUTS, MPFROMULONGLONG(freeMemory), MPFROMULONGLONG(swapSize));
        DosSleep(IdleMeterSleep(&meter, deltaTime));
    } while (kind.flags.stopRequested == 0);

    idleStop = 1;
    while (idleRunning != 0)
        DosSleep(100);
    // IdleThread clears its flag while it still holds the gate: take the gate once more, so
    // that it is closed only after IdleThread has let go of it.
    DosRequestMutexSem(gate, SEM_INDEFINITE_WAIT);
    DosReleaseMutexSem(gate);
    DosCloseMutexSem(gate);
    IdleGate = NULLHANDLE;
    EndFeeder(&kind.flags, client);
}
