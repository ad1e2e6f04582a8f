// IdleThread and TimerThread: counting idle turns and turning them into CPU/Swap samples. The
// figures themselves are worked out in idlestep.cpp.
#include "idlemeter.h"

#include <atomic>

#include "../chart/chartmsg.h"
#include "chartkinds.h"
#include "diag.h"
#include "idlestep.h"
#include "memory.h"
#include "msecs.h"

namespace {

std::atomic<ULONGLONG> idleCount{0};
std::atomic<HMTX> IdleGate{NULLHANDLE}; // guards idleCount; made afresh by every TimerThread
std::atomic<ULONG> idleRunning{0};
std::atomic<ULONG> idleStop{0};

#define IDLE_GATE_WAIT 500
#define IDLE_STACK 16384

void BindToFirstProcessor() {
    MPAFFINITY allowed = {};
    if (DosQueryThreadAffinity(AFNTY_THREAD, &allowed) != NO_ERROR)
        return;
    for (int word = 0; word < 2; ++word) {
        for (int bit = 0; bit < 32; ++bit) {
            if (allowed.mask[word] & (1u << bit)) {
                MPAFFINITY one = {};
                one.mask[word] = 1u << bit;
                DosSetThreadAffinity(&one);
                return;
            }
        }
    }
}

} // namespace

void APIENTRY IdleThread(uintptr_t count) {
    std::atomic<ULONGLONG>* turns = reinterpret_cast<std::atomic<ULONGLONG>*>(count);
    HMTX gate = IdleGate;
    BindToFirstProcessor();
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
    BindToFirstProcessor();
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
