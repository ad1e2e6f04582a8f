// Load, colour, calibration and period control of the CPU meter.
#include "idlestep.h"

#include <algorithm>

#include "diag.h"

void IdleMeterStart(IdleMeter* meter, ULONG tickMs) {
    meter->minInterval = IDLE_PERIOD_MS - (LONG)tickMs;
    meter->maxInterval = IDLE_PERIOD_MS + (LONG)tickMs;
    meter->maxIdle = 1;
    meter->maxIdleWhole = FALSE;
    meter->idleRate = 0;
    meter->periodError = 0;
}

ULONG PeriodColour(const IdleMeter* meter, LONGLONG deltaTime, PCSZ timeOfDay) {
    if (meter->minInterval <= deltaTime && deltaTime <= meter->maxInterval)
        return CLR_NEUTRAL;
    if (deltaTime < meter->minInterval) {
        Diagnostic("%.8s DeltaTime %lld < MinInterval %ld By %lld\n", timeOfDay,
                   (long long)deltaTime, (long)meter->minInterval,
                   (long long)(meter->minInterval - deltaTime));
        return CLR_PINK;
    }
    Diagnostic("%.8s DeltaTime %lld > MaxInterval %ld By %lld\n", timeOfDay, (long long)deltaTime,
               (long)meter->maxInterval, (long long)(deltaTime - meter->maxInterval));
    return CLR_RED;
}

IdleSample IdleMeterStep(IdleMeter* meter, ULONGLONG idleTurns, LONGLONG deltaTime, BOOL gateFailed,
                         PCSZ timeOfDay) {
    IdleSample sample = {0, CLR_NEUTRAL};
    sample.colour = gateFailed ? CLR_DARKRED : PeriodColour(meter, deltaTime, timeOfDay);

    // A clock that stood still still makes a period.
    ULONGLONG period = deltaTime > 0 ? (ULONGLONG)deltaTime : 1;
    meter->idleRate = idleTurns * 2 * 1000 / period;

    if (meter->idleRate > meter->maxIdle) {
        Diagnostic("%.8s Increasing MaxIdle From %llu To %llu\n", timeOfDay,
                   (unsigned long long)meter->maxIdle, (unsigned long long)meter->idleRate);
        // One period much idler than all before moves the calibration by 2 % only. A
        // calibration from a short period (the first, 50 ms long and taken while the program
        // is still starting) is no yardstick yet: the next rise is taken whole.
        if (meter->maxIdle != 1 && meter->maxIdleWhole &&
            meter->idleRate - meter->maxIdle > meter->maxIdle / 10) {
            meter->idleRate = meter->maxIdle * 102 / 100;
            Diagnostic("........ Scaling increase to 2%% increase or %llu\n",
                       (unsigned long long)meter->idleRate);
        }
        meter->maxIdle = meter->idleRate;
        if (deltaTime >= meter->minInterval)
            meter->maxIdleWhole = TRUE;
        sample.colour = CLR_GREEN;
    }

    sample.load = (ULONG)(100 - meter->idleRate * 100 / meter->maxIdle);
    return sample;
}

ULONG IdleMeterSleep(IdleMeter* meter, LONGLONG deltaTime) {
    LONGLONG error = (LONGLONG)meter->periodError + (deltaTime - IDLE_PERIOD_MS);
    meter->periodError = (LONG)std::clamp<LONGLONG>(error, -IDLE_PERIOD_MS, IDLE_PERIOD_MS);
    LONG sleep = IDLE_PERIOD_MS - meter->periodError;
    return sleep > 0 ? (ULONG)sleep : 50;
}
