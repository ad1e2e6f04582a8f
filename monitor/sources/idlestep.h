// The arithmetic of one CPU meter period: idle turns and the period's length in, load and the
// colour of its bar out, with the self-calibrating maximum and the period control. Threads
// only count, sleep and post; everything that decides a figure is here.
#pragma once

#include <os2.h>

#define IDLE_PERIOD_MS 2000

// State of one run of the meter. Turns and rates are 64-bit: a fast processor makes millions
// of idle turns a period.
typedef struct _IdleMeter {
    LONG minInterval; // a period inside minInterval..maxInterval is on time
    LONG maxInterval;
    ULONGLONG maxIdle;  // the normalised idle count that stands for 0 % load
    BOOL maxIdleWhole;  // maxIdle was taken over a whole period, not a short one
    ULONGLONG idleRate; // the last period's idle turns, normalised to 2000 ms
    LONG periodError;   // kept within -2000..+2000
} IdleMeter;

typedef struct _IdleSample {
    ULONG load;   // per cent, 0..100
    ULONG colour; // CLR_ index telling how trustworthy the period was
} IdleSample;

// A new run: maxIdle 1, no period error, the on-time window from the timer tick.
void IdleMeterStart(IdleMeter* meter, ULONG tickMs);

// One period. gateFailed: the idle count could not be taken (the period counts zero idle).
// timeOfDay prefixes the diagnostic lines ("hh:mm:ss").
IdleSample IdleMeterStep(IdleMeter* meter, ULONGLONG idleTurns, LONGLONG deltaTime, BOOL gateFailed,
                         PCSZ timeOfDay);

// The colour of a period by its punctuality: neutral on time, pink early, red late (with the
// diagnostic line of an early or late one).
ULONG PeriodColour(const IdleMeter* meter, LONGLONG deltaTime, PCSZ timeOfDay);

// Milliseconds to sleep before the next period, taking lateness off the following sleeps.
ULONG IdleMeterSleep(IdleMeter* meter, LONGLONG deltaTime);
